// Choosing the artwork folder and the player's files, and copying an older build's score table.
#include "app/GameFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <system_error>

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

bool IsFile(const fs::path& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Reason(int error) {
  return std::strerror(error);
}

// The reason a folder cannot be used: the system's, or that something else stands there.
std::string WhyNotAFolder(const fs::path& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return Reason(errno);
  return Reason(ENOTDIR);
}

std::optional<fs::path> ArtFolder(const std::string& dataOption, const FileSurroundings& around,
                                  std::ostream& err) {
  if (!dataOption.empty()) {
    if (IsFolder(dataOption)) return fs::absolute(dataOption);
    err << "zoks: cannot use the data folder " << fs::absolute(dataOption).string() << ": "
        << WhyNotAFolder(dataOption) << "\n";
    return std::nullopt;
  }
  if (const char* named = around.env("ZOKS_DATA"); named && *named) {
    if (IsFolder(named)) return fs::absolute(named);
    err << "zoks: cannot use the data folder " << fs::absolute(named).string()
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
bool CopyOldTable(const fs::path& old, const fs::path& now, std::ostream& err) {
  if (!IsFile(old) || fs::exists(fs::symlink_status(now))) return true;
  std::string temp = now.string() + ".tmp-XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    err << "zoks: cannot copy the scores of " << old.string() << " to " << now.string() << ": "
        << Reason(errno) << "\n";
    return false;
  }
  close(fd);
  std::error_code ec;
  fs::copy_file(old, temp, fs::copy_options::overwrite_existing, ec);
  if (!ec) {
    const mode_t mask = umask(0);
    umask(mask);
    if (chmod(temp.c_str(), 0666 & ~mask) != 0)
      ec = std::error_code(errno, std::generic_category());
  }
  // A hard link, unlike a rename, never replaces a table that appeared meanwhile.
  if (!ec && link(temp.c_str(), now.c_str()) != 0 && errno != EEXIST) {
    ec = std::error_code(errno, std::generic_category());
  }
  unlink(temp.c_str());
  if (ec) {
    err << "zoks: cannot copy the scores of " << old.string() << " to " << now.string() << ": "
        << ec.message() << "; " << old.string() << " is left as it was\n";
    return false;
  }
  err << "zoks: the scores of " << old.string() << " are kept in " << now.string()
      << " from now on; " << old.string() << " is left as it was\n";
  return true;
}

}  // namespace

fs::path ProgramPath(const char* argv0) {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && self.is_absolute()) return self;
  if (!argv0 || !*argv0) return {};
  return fs::absolute(argv0, ec).lexically_normal();
}

std::optional<GameFiles> SetUpGameFiles(const std::string& dataOption,
                                        const FileSurroundings& around, std::ostream& err,
                                        int& status) {
  status = 2;
  const std::optional<fs::path> art = ArtFolder(dataOption, around, err);
  if (!art) return std::nullopt;
  GameFiles files;
  files.artFolder = art->string();
  if (!dataOption.empty()) {
    files.scoreFile = (*art / kScoreFileName).string();
    files.screenshotFolder = files.artFolder;
    return files;
  }
  std::string error;
  const std::optional<fs::path> player = PlayerFolder(XdgBase::Data, error, around.env);
  if (!player) {
    err << "zoks: " << error << "; set HOME, or keep everything in one folder with --data DIR\n";
    return std::nullopt;
  }
  status = 1;
  if (!MakeFolder(*player, error)) {
    err << "zoks: " << error << "; the scores need a folder (or keep them with --data DIR)\n";
    return std::nullopt;
  }
  files.scoreFile = (*player / kScoreFileName).string();
  files.screenshotFolder = (*player / "screenshots").string();
  if (!CopyOldTable(*art / kScoreFileName, files.scoreFile, err)) return std::nullopt;
  status = 0;
  return files;
}

}  // namespace zoks
