// Choosing the artwork folder and the player's files, and copying an older build's score table.
#include "app/GameFiles.h"

#include <ostream>
#include <system_error>

#include "app/KeptRecordings.h"
#include "platform/ShownText.h"
#include "scores/Scores.h"

namespace zoks {

namespace fs = std::filesystem;

namespace {

// Where an install keeps the artwork, seen from the folder of the installed program.
#ifndef ZOKS_INSTALLED_ART
#define ZOKS_INSTALLED_ART "../share/games/zoks"
#endif

bool IsFolder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

// The reason a folder cannot be used: the system's, or that something else stands there.
std::string WhyNotAFolder(const fs::path& path) {
  std::error_code ec;
  (void)fs::status(path, ec);
  return ec ? ec.message() : std::make_error_code(std::errc::not_a_directory).message();
}

std::optional<fs::path> ArtFolder(const std::string& dataOption, const std::string& dataFrom,
                                  const FileSurroundings& around, std::ostream& err) {
  if (!dataOption.empty()) {
    if (IsFolder(dataOption)) return fs::absolute(dataOption);
    err << "zoks: cannot use the data folder "
        << ShownText(fs::absolute(dataOption).string(), 4096);
    if (!dataFrom.empty()) err << " named by 'data' in " << ShownText(dataFrom, 4096);
    err << ": " << WhyNotAFolder(dataOption) << "\n";
    return std::nullopt;
  }
  if (const char* named = around.env("ZOKS_DATA"); named && *named) {
    if (IsFolder(named)) return fs::absolute(named);
    err << "zoks: cannot use the data folder " << ShownText(fs::absolute(named).string(), 4096)
        << " named by ZOKS_DATA: " << WhyNotAFolder(named) << "\n";
    return std::nullopt;
  }
  const fs::path beside = around.program.parent_path();
  const fs::path installed = (beside / ZOKS_INSTALLED_ART).lexically_normal();
  const fs::path built = (beside / "data").lexically_normal();
  if (IsFolder(installed)) return installed;
  if (IsFolder(built)) return built;
  err << "zoks: no artwork beside the program: neither " << installed.string() << " nor "
      << built.string() << " is a folder; give the artwork folder with --data DIR or ZOKS_DATA\n";
  return std::nullopt;
}

// Copies an older build's table into the player's folder, unless a table is there already (also
// one another run has just put there). The copy is made whole under a temporary name first, so a
// half-copied table never stands as Score.dat; the old file is only read.
bool CopyOldTable(const FilePlace& old, const FilePlace& now, std::ostream& err) {
  ReadForm form;
  form.maxBytes = size_t{16} << 20;
  const FileBytes table = ReadWholeFile(old, form);
  if (table.got != Got::Bytes || KindOf(now) != EntryKind::Missing) return true;
  std::string why;
  bool made = false;
  if (!MakeFileOnce(now, table.bytes, made, why)) {
    err << "zoks: cannot copy the scores of " << old.Shown() << " to " << now.Shown() << ": "
        << ShownText(why, 4096, false) << "; " << old.Shown() << " is left as it was\n";
    return false;
  }
  if (made) {
    err << "zoks: the scores of " << old.Shown() << " are kept in " << now.Shown()
        << " from now on; " << old.Shown() << " is left as it was\n";
  }
  return true;
}

}  // namespace

std::optional<GameFiles> SetUpGameFiles(const std::string& dataOption,
                                        const FileSurroundings& around, std::ostream& err,
                                        int& status, const std::string& dataFrom) {
  status = 2;
  const std::optional<fs::path> art = ArtFolder(dataOption, dataFrom, around, err);
  if (!art) return std::nullopt;
  GameFiles files;
  files.artFolder = art->string();
  std::string error;
  // The folder is opened by the name it was given: from inside a folder whose full path is longer
  // than the system takes, "." still opens.
  const std::string& given = !dataOption.empty() ? dataOption : art->string();
  const std::optional<Folder> artHeld = Folder::Open(given, error, files.artFolder);
  if (!artHeld) {
    err << "zoks: " << ShownText(error, 4096, false) << "\n";
    return std::nullopt;
  }
  files.art = *artHeld;
  if (!dataOption.empty()) {
    files.scoreFile = (*art / kScoreFileName).string();
    files.score = FilePlace(files.art, kScoreFileName);
    files.screenshotFolder = files.artFolder;
    files.recordingFolder = (*art / kRecordingsFolderName).string();
    return files;
  }
  const std::optional<fs::path> player = PlayerFolder(XdgBase::Data, error, around.env);
  if (!player) {
    err << "zoks: " << ShownText(error, 4096, false)
        << "; set HOME, or keep everything in one folder with --data DIR\n";
    return std::nullopt;
  }
  status = 1;
  if (!MakeFolder(*player, error)) {
    err << "zoks: " << ShownText(error, 4096, false)
        << "; the scores need a folder (or keep them with --data DIR)\n";
    return std::nullopt;
  }
  const std::optional<Folder> playerHeld = Folder::Open(player->string(), error);
  if (!playerHeld) {
    err << "zoks: " << ShownText(error, 4096, false) << "\n";
    return std::nullopt;
  }
  files.scoreFile = (*player / kScoreFileName).string();
  files.score = FilePlace(*playerHeld, kScoreFileName);
  files.screenshotFolder = (*player / "screenshots").string();
  files.recordingFolder = (*player / kRecordingsFolderName).string();
  if (!CopyOldTable(FilePlace(files.art, kScoreFileName), files.score, err)) return std::nullopt;
  status = 0;
  return files;
}

}  // namespace zoks
