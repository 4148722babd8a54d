// The game's screens and how they follow each other. Each screen is a function that returns the
// screen that comes next; `RunZoks` runs them in one loop, so nothing recurses and the stack
// stays the same however many games are played.
#pragma once

#include "game/State.h"

namespace zoks {

enum class Next {
  LevelSelect,  // the title with the level cursor
  StartGame,    // set up a game at the chosen level
  Play,         // the play loop
  GameOver,     // the fill, GAME OVER, then the board or the level select
  ScoreBoard,   // ranking, name entry, the play-again question
  End,          // the table has been saved; the program ends
};

// Start-up: the monitor question, graphics mode, buffers, key strings, help lines, the cursor.
void StartUp(Zoks& z);
// The title's level cursor, built once into its buffer (the screen is left as it was).
void BuildLevelCursor(Zoks& z);
// Loads every artwork file (the grey zoks when the monitor answer was M), unpacks the zoks and
// the panel, and names on the warning stream what is missing or damaged.
void LoadArtworkFiles(Zoks& z);
// LoadArtworkFiles, then reads the score table. Returns false when the score file cannot be
// read or created (the program then ends).
bool LoadArtworkAndScores(Zoks& z);

Next LevelSelect(Zoks& z);
// Shows the level cursor at `level` (0 to 4) on the title, and makes it the level chosen.
void PutLevelCursor(Zoks& z, int level);
void WrapCursor(Zoks& z);
// Moves the title's level cursor to a level (0 to 4).
void MoveCursorTo(Zoks& z, int level);
Next StartGame(Zoks& z);
Next PlayLoop(Zoks& z);
Next GameOver(Zoks& z);
Next ScoreBoard(Zoks& z);
// The score board's picture (Sboard.pac) rising into view, centred, under its own palette; and
// the five entries of the table written on it.
void ShowBoard(Zoks& z);
void DrawListing(Zoks& z);
// The two help pages, opened by F1 on the level select; they put its screen back on Esc.
void HelpPages(Zoks& z);

// Runs the whole program on the PC: start-up to the end. Returns the exit status: 0 through
// the game's own ways out, non-zero when the score file could not be read or written.
// A QuitRequest from the PC saves the table (once it was read) and ends with the save's status,
// 0 or 1 when the save failed; PowerOff passes through.
int RunZoks(Zoks& z);

}  // namespace zoks
