// Naming, writing and pruning the recordings players keep of their games.
#include "app/KeptRecordings.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <ostream>
#include <system_error>
#include <vector>

#include "game/Recording.h"
#include "platform/ShownText.h"

namespace zoks {

namespace fs = std::filesystem;

namespace {

// Ends the names KeptRecordingName writes and is the first thing ParseKeptRecordingName asks for,
// so pruning passes over a file without it.
constexpr std::string_view kSuffix = ".keys";
// "2026-12-21_14-33-05": the places of its digits.
constexpr std::string_view kWhenForm = "dddd-dd-dd_dd-dd-dd";
// Has to agree with the %06d and the limit of 999999 in KeptRecordingName; changed here alone, the
// parser would refuse the names written there.
constexpr size_t kScoreDigits = 6;
// Two digits at most, as ParseKeptRecordingName takes no longer copy number; a higher limit would
// make files that pruning does not recognise.
constexpr int kMostCopies = 99;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsSafe(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_';
}

}  // namespace

// Dots are dropped too, so the last dot of a stem can only begin a copy number. "J. KIM" gives
// "JKIM", and a name of other signs alone gives "".
std::string SafeName(std::string_view typed) {
  std::string safe;
  for (const char c : typed) {
    if (IsSafe(c)) safe += c;
  }
  return safe;
}

// The remainders and the clamp hold the fields to their widths, on which the parser's fixed
// positions rest: a score of -5 is written 000000 and 1234567 is written 999999.
std::string KeptRecordingName(const LocalTime& when, int score, std::string_view name, int copy) {
  char head[64];
  std::snprintf(head, sizeof head, "%04d-%02d-%02d_%02d-%02d-%02d_%06d", when.year % 10000,
                when.month % 100, when.day % 100, when.hour % 100, when.minute % 100,
                when.second % 100, std::clamp(score, 0, 999999));
  std::string file = head;
  const std::string safe = SafeName(name);
  if (!safe.empty()) file += "_" + safe;
  if (copy > 1) file += "." + std::to_string(copy);
  file += kSuffix;
  return file;
}

// Takes the name apart from its end: the suffix, then a copy number, then fixed positions. In
// "2026-12-21_14-33-05_012345_KIM" the time fills places 0 to 18, the score 20 to 25, and the name
// part starts at 26.
std::optional<KeptRecordingParts> ParseKeptRecordingName(std::string_view file) {
  if (file.size() <= kSuffix.size() || file.substr(file.size() - kSuffix.size()) != kSuffix)
    return std::nullopt;
  std::string_view stem = file.substr(0, file.size() - kSuffix.size());
  KeptRecordingParts parts;
  // A copy's number: ".N" at the end, N from 2.
  if (const size_t dot = stem.rfind('.'); dot != std::string_view::npos) {
    const std::string_view number = stem.substr(dot + 1);
    // Two digits at most also keep std::stoi within range. A leading zero is refused because
    // KeptRecordingName writes ".2", not ".02".
    if (number.empty() || number.size() > 2 || number[0] == '0' ||
        !std::all_of(number.begin(), number.end(), IsDigit))
      return std::nullopt;
    parts.copy = std::stoi(std::string(number));
    if (parts.copy < 2) return std::nullopt;
    stem = stem.substr(0, dot);
  }
  const size_t scoreAt = kWhenForm.size() + 1;
  // The indexing and substr calls below rely on this length.
  if (stem.size() < scoreAt + kScoreDigits) return std::nullopt;
  // Only the shape is checked, not the calendar: a month of 99 passes.
  for (size_t i = 0; i < kWhenForm.size(); ++i) {
    if (kWhenForm[i] == 'd' ? !IsDigit(stem[i]) : stem[i] != kWhenForm[i]) return std::nullopt;
  }
  if (stem[kWhenForm.size()] != '_') return std::nullopt;
  const std::string_view score = stem.substr(scoreAt, kScoreDigits);
  if (!std::all_of(score.begin(), score.end(), IsDigit)) return std::nullopt;
  const std::string_view rest = stem.substr(scoreAt + kScoreDigits);
  if (!rest.empty()) {
    // An underscore with nothing after it is refused, since KeptRecordingName leaves out the
    // underscore when the name is empty.
    if (rest.size() < 2 || rest[0] != '_' || !std::all_of(rest.begin() + 1, rest.end(), IsSafe))
      return std::nullopt;
    parts.name = std::string(rest.substr(1));
  }
  parts.when = std::string(stem.substr(0, kWhenForm.size()));
  parts.score = std::stoi(std::string(score));
  return parts;
}

bool PruneKeptRecordings(const fs::path& folder, size_t keep, std::string& why) {
  struct Kept {
    KeptRecordingParts parts;
    fs::path path;
  };
  std::vector<Kept> ours;
  std::error_code ec;
  // The error code stands in for exceptions. A failure while listing ends the loop, and the test
  // after it returns before anything is removed on the strength of half a list.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& path = it->path();
    const std::u8string name8 = path.filename().u8string();
    const std::string name(name8.begin(), name8.end());
    const std::optional<KeptRecordingParts> parts = ParseKeptRecordingName(name);
    std::error_code kindError;
    // Only a plain file of our name is ours: a link or a folder of that name is someone else's.
    if (!parts || !fs::is_regular_file(it->symlink_status(kindError)) || kindError) continue;
    ours.push_back({*parts, path});
  }
  if (ec) {
    const std::u8string shown = folder.u8string();
    why = "cannot look into " + std::string(shown.begin(), shown.end()) + ": " + ec.message();
    return false;
  }
  if (ours.size() <= keep) return true;
  // Best first, so what lies from index `keep` on is surplus. The times have one fixed width, so
  // comparing them as text puts the older first.
  std::sort(ours.begin(), ours.end(), [](const Kept& a, const Kept& b) {
    if (a.parts.score != b.parts.score) return a.parts.score > b.parts.score;
    if (a.parts.when != b.parts.when) return a.parts.when < b.parts.when;
    return a.parts.copy < b.parts.copy;
  });
  bool removedAll = true;
  for (size_t i = keep; i < ours.size(); ++i) {
    std::error_code removeError;
    // fs::remove also gives false, but without an error, for a file that is already gone; that is
    // no failure. Only the first real failure is reported, and the loop goes on with the rest.
    if (!fs::remove(ours[i].path, removeError) && removeError && removedAll) {
      const std::u8string shown = ours[i].path.u8string();
      why =
          "cannot remove " + std::string(shown.begin(), shown.end()) + ": " + removeError.message();
      removedAll = false;
    }
  }
  return removedAll;
}

// False does not always mean that nothing was written: when only the pruning fails, the new file
// stands and `kept` names it.
bool KeepRecording(const fs::path& folder, const LocalTime& when, int score, std::string_view name,
                   std::string_view text, std::string& kept, std::string& why) {
  kept.clear();
  if (!MakeFolder(folder, why)) return false;
  const std::u8string folder8 = folder.u8string();
  const std::string shown(folder8.begin(), folder8.end());
  std::string error;
  const std::optional<Folder> held = Folder::Open(shown, error);
  if (!held) {
    why = error;
    return false;
  }
  // A taken name leaves `made` false and the next number is tried, so a second game with the same
  // time, score and name gets ".2".
  for (int copy = 1; copy <= kMostCopies; ++copy) {
    const std::string file = KeptRecordingName(when, score, name, copy);
    bool made = false;
    if (!MakeFileOnce(FilePlace(*held, file), text, made, error)) {
      why = "cannot write " + held->Shown(file) + ": " + error;
      return false;
    }
    if (made) {
      kept = file;
      // The new recording competes like the others: with ten better ones in the folder it is
      // itself removed here, though `kept` still holds its name.
      return PruneKeptRecordings(folder, kKeptRecordings, why);
    }
  }
  why = "every name for the game in " + shown + " is taken";
  return false;
}

// `err` is held by reference, so the stream must outlive the returned function.
std::function<void(const PlayedGame&)> RecordingKeeper(const std::string& folder,
                                                       std::optional<uint64_t> seed,
                                                       std::ostream& err) {
  // Shared, because copies of a std::function copy what it captured; a plain bool would let each
  // copy warn once.
  auto warned = std::make_shared<bool>(false);
  return [folder, seed, &err, warned](const PlayedGame& game) {
    std::string kept, why;
    // The write is tried before `warned` is looked at, so later games are still kept if the
    // trouble passes.
    if (KeepRecording(Utf8Path(folder), LocalTimeNow(), game.score, game.name,
                      PlayedGameText(game, seed), kept, why) ||
        *warned)
      return;
    *warned = true;
    err << "zoks: the game's recording is not kept: " << ShownText(why, 4096, false) << "\n";
  };
}

}  // namespace zoks
