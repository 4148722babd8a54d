// The recordings of their games that players keep: one file per game in the recordings folder,
// named by when the game ended, its score and its player's name, the best ten of them kept.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "game/State.h"
#include "platform/PlayerFiles.h"

namespace zoks {

// How many recordings the folder keeps.
inline constexpr size_t kKeptRecordings = 10;
// The folder's name in the player's folder (or in the one folder of --data DIR).
inline constexpr const char* kRecordingsFolderName = "recordings";

// The part of a typed name that a file name takes, on every file system: its letters and digits
// (ASCII), '-' and '_'; the rest is left out.
std::string SafeName(std::string_view typed);

// The file name of a game that ended at `when` with `score` under the typed `name`:
// "2026-12-21_14-33-05_012345_KIM.keys", without the name part when none of it is safe.
// `copy` above 1 tells apart games that ended in the same second with the same score and name:
// "..._KIM.2.keys".
std::string KeptRecordingName(const LocalTime& when, int score, std::string_view name,
                              int copy = 1);

// What a kept recording's name says; nothing for a name that is not one of ours.
struct KeptRecordingParts {
  std::string when;  // "2026-12-21_14-33-05", which sorts as the time does
  int score = 0;
  std::string name;
  int copy = 1;
};
std::optional<KeptRecordingParts> ParseKeptRecordingName(std::string_view file);

// Removes the recordings of ours in `folder` beyond the best `keep`: by score, and of equal
// scores the older one stays, as in the score table. Every other file is left as it is. False
// with what failed in `why` (what could be removed is).
bool PruneKeptRecordings(const std::filesystem::path& folder, size_t keep, std::string& why);

// Keeps `text` as the recording of a game that ended at `when`: a new file in `folder` (made
// when missing) under the first name no other file has, whole from the moment it has its name;
// then the folder is pruned to the best kKeptRecordings. `kept` gets the name it took. False
// with the reason in `why`.
bool KeepRecording(const std::filesystem::path& folder, const LocalTime& when, int score,
                   std::string_view name, std::string_view text, std::string& kept,
                   std::string& why);

// What a run that keeps its games gives the game (RunExtras::keepGame): each game over is kept
// in `folder` (a path in UTF-8) at the local time it is told of. A failure is said once on
// `err` and ends nothing.
std::function<void(const PlayedGame&)> RecordingKeeper(const std::string& folder,
                                                       std::optional<uint64_t> seed,
                                                       std::ostream& err);

}  // namespace zoks
