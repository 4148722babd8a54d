// The score file Score.dat: five 14-byte records (a score, then a name of 12 characters), read
// once at start-up and written when the program ends (and, on a PC that may be ended from
// outside without a word, whenever that may be about to happen).
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

#include "gfx/Screen.h"
#include "scores/ScoreSave.h"
#include "scores/Scores.h"

namespace zoks {

namespace {

// The five records of entries 1 to 5; entry 6, the overflow of the ranking, is never saved. An
// entry still being named is saved under the name it would keep if the run ended now.
ScoreRecords BuildRecords(const RunState& run) {
  ScoreRecords bytes{};
  for (int k = 1; k <= kTableEntries; ++k) {
    HighScoreEntry entry = run.highScores[static_cast<size_t>(k)];
    if (k == run.pendingEntry)
      entry.name = run.pendingName.empty() ? kDefaultName : run.pendingName;
    EncodeRecord(entry, bytes.data() + kScoreRecordBytes * static_cast<size_t>(k - 1));
  }
  return bytes;
}

// Saves `mine` into the score file, merged with what other games saved since this run last read
// or saved the file. False after a message naming the file and what failed.
bool SaveRecords(Zoks& z, const ScoreRecords& mine) {
  const FilePlace& file = z.run.scoreFile;
  ScoreRecords loaded{};
  std::copy(z.run.loadedRecords.begin(), z.run.loadedRecords.end(), loaded.begin());
  std::string why;
  // Where the PC's files are copies (a web page's), the save reads what was saved elsewhere up
  // to this moment, and what it writes is kept at once.
  z.pc.RefreshFiles();
  const bool saved = SaveScoreRecords(file, loaded, mine, why);
  z.pc.KeepFiles();
  if (saved) return true;
  z.warnings << "zoks: cannot save the scores: " << why << "; " << file.Shown()
             << " is left as it was\n";
  return false;
}

}  // namespace

bool ReadScoreFile(Zoks& z) {
  const FilePlace& file = z.run.scoreFile;
  ScoreRecords bytes{};  // where the file ends early every missing byte reads as 0
  std::string why;
  if (!ReadScoreRecords(file, bytes, why)) {
    z.warnings << "zoks: " << why << "\n";
    return false;
  }
  // A file the game may not write is still read, but the player hears about it now and not
  // only after the last game of the run.
  if (!ScoreFileTakesSaves(file, why)) {
    z.warnings << "zoks: warning: " << why << "; the scores of this run will not be saved\n";
    z.run.keepingRefused = true;
  }
  std::copy(bytes.begin(), bytes.end(), z.run.loadedRecords.begin());
  for (int k = 1; k <= kTableEntries; ++k) {
    z.run.highScores[static_cast<size_t>(k)] =
        DecodeRecord(bytes.data() + kScoreRecordBytes * static_cast<size_t>(k - 1));
  }
  z.run.bestScore = z.run.highScores[1].score;
  return true;
}

int SaveScores(Zoks& z) {
  if (z.run.scoresSaved) return z.run.exitStatus;
  z.run.scoresSaved = true;
  z.run.exitStatus = SaveRecords(z, BuildRecords(z.run)) ? 0 : 1;
  return z.run.exitStatus;
}

int SaveScoresSoFar(Zoks& z) {
  if (!z.run.scoresLoaded || z.run.scoresSaved) return 0;
  const ScoreRecords mine = BuildRecords(z.run);
  if (std::equal(mine.begin(), mine.end(), z.run.loadedRecords.begin())) return 0;
  if (!SaveRecords(z, mine)) return 1;
  // The file now holds this table: the next save merges only what is ranked after this one.
  std::copy(mine.begin(), mine.end(), z.run.loadedRecords.begin());
  return 0;
}

void KeepWonEntry(Zoks& z) {
  if (z.run.keepingRefused) return;
  if (SaveScoresSoFar(z) != 0) z.run.keepingRefused = true;
}

int SaveScoresAndEnd(Zoks& z) {
  SetTextMode(z.screen, z.pc);
  return SaveScores(z);
}

}  // namespace zoks
