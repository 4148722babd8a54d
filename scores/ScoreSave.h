// Reading and saving the five records of a score file at a given path, safely in every kind of
// folder: links followed only when the player may trust them, saves merged under a lock with
// what other games saved meanwhile, owner, group, mode, extended attributes (an ACL that shares
// the table among them) and the bytes behind the records kept.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zoks {

inline constexpr size_t kScoreRecordBytes = 14;
inline constexpr size_t kScoreTableBytes = 5 * kScoreRecordBytes;
using ScoreRecords = std::array<uint8_t, kScoreTableBytes>;

// A score file longer than this is saved by writing the 70 bytes in place instead of copying it
// beside itself: its tail is not the game's own (the game writes 70 bytes), so copying it would
// only cost time and room, the more the longer it is, and would fill a sparse tail's holes. Up to
// one block the copy costs no more than the write itself.
inline constexpr int64_t kCopyTailLimit = 4096;

struct ScoreSaveLimits {
  // How long a save waits for another game that is saving into the same file.
  double lockSeconds = 5;
  // A temporary file left beside the score file is removed once it is this old (a save writes
  // for a few milliseconds; only a save that was killed leaves one). 0: whatever their age.
  double staleSeconds = 60;
};

// Follows `path` through symbolic links to the file it names. A link is followed only when the
// player (the effective user) or root owns it; any other link could have been planted in a
// shared folder to make the game write into one of the player's own files. Gives false and the
// reason in `why` for a refused link or a loop.
bool ResolveScoreFile(const std::string& path, std::string& resolved, std::string& why);

// Reads the five records of the score file at `path`; missing bytes read as 0. A missing file is
// created empty. Refuses anything but a regular file, without waiting on it (a FIFO). Gives
// false and one line saying what failed in `why`.
bool ReadScoreRecords(const std::string& path, ScoreRecords& records, std::string& why);

// Whether a save into the score file at `path` could go ahead: the links, the rule on files with
// several names, and the right to write it. Gives false and the reason in `why` when not.
bool ScoreFileTakesSaves(const std::string& path, std::string& why);

// Saves `mine`, the table of this run, into the score file at `path`. `loaded` is the table as
// this run read it at start-up: when the file holds something else now, another game saved
// meanwhile, and the entries this run added are ranked into what the file holds now, so no
// entry another run saved is lost. Gives true when saved; otherwise false with one line saying
// what failed in `why` (the file is then as it was).
bool SaveScoreRecords(const std::string& path, const ScoreRecords& loaded, const ScoreRecords& mine,
                      std::string& why, const ScoreSaveLimits& limits = {});

}  // namespace zoks
