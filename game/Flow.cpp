// The loop that runs the game's screens one after another, from start-up to the end.
#include "game/Flow.h"

#include <ostream>

#include "game/Recording.h"
#include "scores/Scores.h"

namespace zoks {

namespace {

// The leaving handler reaches into the run, so it goes when the run does, however it ends.
struct LeavingHandlerGuard {
  Pc& pc;
  ~LeavingHandlerGuard() { pc.SetLeavingHandler(nullptr); }
};

}  // namespace

int RunZoks(Zoks& z) {
  const LeavingHandlerGuard guard{z.pc};
  try {
    StartUp(z);
    if (!LoadArtworkAndScores(z)) {
      SetTextMode(z.screen, z.pc);
      return 1;
    }
    // From here on the table is kept whatever happens, even when the display goes away.
    z.pc.SetDisplayLostHandler([&z] {
      SettlePendingEntry(z.run);
      KeepPlayedGame(z, z.run.pendingName);
      const bool saved = SaveScores(z) == 0;
      z.warnings << "zoks: the display went away" << (saved ? "; the scores were saved\n" : "\n");
      return 1;
    });
    // A PC that may be ended from outside (a web page closed) keeps every entry ranked so far.
    z.pc.SetLeavingHandler([&z] { SaveScoresSoFar(z); });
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
    SettlePendingEntry(z.run);
    // A game over whose name was being typed is kept under the name typed so far.
    KeepPlayedGame(z, z.run.pendingName);
    return SaveScoresAndEnd(z);
  }
}

}  // namespace zoks
