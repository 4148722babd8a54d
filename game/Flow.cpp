// The loop that runs the game's screens one after another, from start-up to the end.
#include "game/Flow.h"

#include "scores/Scores.h"

namespace zoks {

int RunZoks(Zoks& z) {
  try {
    StartUp(z);
    if (!LoadArtworkAndScores(z)) {
      SetTextMode(z.screen, z.pc);
      return 1;
    }
    Next next = Next::LevelSelect;
    while (next != Next::End) {
      switch (next) {
        case Next::LevelSelect:
          next = LevelSelect(z);
          break;
        case Next::StartGame:
          next = StartGame(z);
          break;
        case Next::Play:
          next = PlayLoop(z);
          break;
        case Next::GameOver:
          next = GameOver(z);
          break;
        case Next::ScoreBoard:
          next = ScoreBoard(z);
          break;
        case Next::End:
          break;
      }
    }
    return z.run.exitStatus;
  } catch (const QuitRequest&) {
    // The window was closed or the program was asked to stop: keep what the run achieved.
    // Before the score table was read there is nothing to save.
    if (!z.run.scoresLoaded) return 0;
    return SaveScoresAndEnd(z);
  }
}

}  // namespace zoks
