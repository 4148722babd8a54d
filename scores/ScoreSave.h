// Reading and saving the five records of a score file, safely in every kind of folder: links
// followed only when the player may trust them, saves merged under a lock with what other games
// saved meanwhile, owner, group, mode, extended attributes (an ACL that shares the table among
// them) and the bytes behind the records kept (the player's files, platform/PlayerFiles.h).
#pragma once

#include <string>

#include "platform/PlayerFiles.h"
#include "scores/ScoreTable.h"

namespace zoks {

struct ScoreSaveLimits {
  // How long a save waits for another game that is saving into the same file.
  double lockSeconds = 5;
  // A temporary file left beside the score file is removed once it is this old (a save writes
  // for a few milliseconds; only a save that was killed leaves one). 0: whatever their age.
  double staleSeconds = 60;
};

// Reads the five records of the score file; missing bytes read as 0. A missing file is created
// empty. Refuses anything but a regular file, without waiting on it (a FIFO). Gives false and
// one line saying what failed in `why`.
bool ReadScoreRecords(const FilePlace& file, ScoreRecords& records, std::string& why);

// Whether a save into the score file could go ahead: the links, the rule on files with several
// names, and the right to write it. Gives false and the reason in `why` when not.
bool ScoreFileTakesSaves(const FilePlace& file, std::string& why);

// Saves `mine`, the table of this run, into the score file. `loaded` is the table as this run
// read it at start-up: when the file holds something else now, another game saved meanwhile,
// and the entries this run added are ranked into what the file holds now (MergeTables), so no
// entry another run saved is lost. Where the folder takes no new file, the records are written
// in place. Gives true when saved; otherwise false with one line saying what failed in `why`
// (the file is then as it was).
bool SaveScoreRecords(const FilePlace& file, const ScoreRecords& loaded, const ScoreRecords& mine,
                      std::string& why, const ScoreSaveLimits& limits = {});

}  // namespace zoks
