// The score file: the table read at start-up and saved at the end. The screens around it that
// live in scores/ (game over, the score board with name entry and the play-again question, the
// help pages) are declared with the other screens in game/Flow.h.
#pragma once

#include <string>

#include "game/Flow.h"
#include "game/State.h"

namespace zoks {

// The score file's name; the run keeps its path (`RunState::scoreFile`).
inline constexpr const char* kScoreFileName = "Score.dat";

// Reads the five records of the score file into entries 1 to 5 and sets the best score. A missing
// file is created empty. Returns false (after a message naming the file and what failed) when
// the file cannot be read or created.
bool ReadScoreFile(Zoks& z);
// Switches back to the text screen and saves entries 1 to 5 (SaveScores). Returns the exit
// status: 0 when saved, 1 after a message naming the file and what failed.
int SaveScoresAndEnd(Zoks& z);
// Saves entries 1 to 5 into the score file without touching the display (for a run whose
// display is gone), merged with what other games saved since start-up and keeping every byte
// after the five records (SaveScoreRecords). Only the first call of a run saves; later calls
// give its status again.
int SaveScores(Zoks& z);
// Saves the table as it stands while the run goes on, when the program may be ended from outside
// without another word (a web page being left): entries 1 to 5, the entry being named under the
// name typed so far, merged as SaveScores merges. The run's own save still follows, and merges
// with this one without counting its entries twice. Does nothing before the table was read,
// after the run's own save, or when the table holds nothing new since the last save. Returns 0
// when saved or nothing was to be saved, 1 after a message naming the file and what failed.
int SaveScoresSoFar(Zoks& z);

// Saves the table the moment an entry is won: when a game is ranked (under the default name) and
// when its name is ended, as SaveScoresSoFar saves, so that a run ended then without another
// word (a crash, a power cut) keeps it. It takes none of the game's time and shows nothing. A
// file that refused a save (or was found at start-up not to take one) is not tried again before
// the run's own save; the first refusal is said.
void KeepWonEntry(Zoks& z);

// Puts the score into the table below every entry that is not smaller, so the oldest of equal
// scores stays highest; entry 5 falls into the overflow entry 6. Gives the new entry's index,
// or 0 when the score does not reach the table. Its name is the placeholder until typed.
int RankScore(RunState& run, int16_t score);
// Gives the entry of the game being ranked (RunState::pendingEntry) its name: what was typed so
// far, or the default name. Called when the name entry ends, and before a save that ends the run
// earlier (the window closed, a signal, the display gone).
void SettlePendingEntry(RunState& run);
// The name an entry keeps when the run ends before one was typed.
inline constexpr const char* kDefaultName = "Noname";

}  // namespace zoks
