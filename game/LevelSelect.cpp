// The title screen between games: the level cursor, the help pages, and the set-up of a game.
#include "game/Attract.h"
#include "game/Flow.h"
#include "game/Helpers.h"
#include "game/Play.h"
#include "gfx/Fade.h"
#include "gfx/ImageList.h"
#include "scores/Scores.h"

namespace zoks {

namespace {
constexpr int kCursorY = 119;
constexpr int kCursorLeft = 99;
constexpr int kCursorRight = 195;
constexpr int kCursorStep = 24;

void ToggleCursor(Zoks& z) {
  XorImage(z.screen, 1, z.run.cursorX, kCursorY, View(z.run.buffers.cursorImage));
}
}  // namespace

void PutLevelCursor(Zoks& z, int level) {
  z.run.cursorX = static_cast<int16_t>(kCursorLeft + kCursorStep * level);
  z.game.level = static_cast<int16_t>(level);
  ToggleCursor(z);
}

void WrapCursor(Zoks& z) {
  if (z.run.cursorX < kCursorLeft) {
    z.run.cursorX = kCursorRight;
    z.game.level = 4;
  } else if (z.run.cursorX > kCursorRight) {
    z.run.cursorX = kCursorLeft;
    z.game.level = 0;
  }
  ToggleCursor(z);
}

void MoveCursorTo(Zoks& z, int level) {
  ToggleCursor(z);
  z.run.cursorX = static_cast<int16_t>(kCursorLeft + kCursorStep * level);
  z.game.level = static_cast<int16_t>(level);
  ToggleCursor(z);
}

Next LevelSelect(Zoks& z) {
  ShowPicture(z, 6);
  FadeInPalette(z.pc, 1, View(z.run.buffers.paletteList));
  FlushKeys(z);
  FlushKeys(z);
  // Every visit starts at level 1, whatever was played before.
  PutLevelCursor(z, 0);

  // A kept game replayed by itself plays from the title as it began, and the run ends with it.
  if (z.run.gameToReplay) {
    const std::shared_ptr<const Demo> game = std::move(z.run.gameToReplay);
    z.run.gameToReplay.reset();
    PlayDemo(z, *game, false);
    z.run.exitStatus = SaveScoresAndEnd(z);
    return Next::End;
  }

  // The attract mode counts simulated time, which stands still while the game is paused, and
  // starts again whenever a key comes or nobody can see the game. Looking costs nothing.
  const int64_t attractUs = int64_t{z.run.attractSeconds} * 1'000'000;
  int64_t idleSince = z.pc.Now();
  std::vector<Demo> demos;
  bool demosRead = false;
  std::string& key = z.run.keyText;
  for (;;) {
    key = z.pc.PollKey();
    if (attractUs > 0) {
      if (!key.empty() || !z.pc.Seen()) {
        idleSince = z.pc.Now();
      } else if (z.pc.Now() - idleSince >= attractUs) {
        if (!demosRead) {
          demos = LoadDemos(z);
          demosRead = true;
        }
        if (!demos.empty()) {
          const size_t next = z.run.nextDemo % demos.size();
          PlayDemo(z, demos[next]);
          z.run.nextDemo = static_cast<int>((next + 1) % demos.size());
          // The title again, as it was: its picture, its palette and the chosen level.
          ShowPicture(z, 6);
          FadeInPalette(z.pc, 1, View(z.run.buffers.paletteList));
          FlushKeys(z);
          ToggleCursor(z);
        }
        idleSince = z.pc.Now();
        continue;
      }
    }
    if (key == PollText(pckey::kLeft) || key == "4") {
      ToggleCursor(z);
      z.run.cursorX = static_cast<int16_t>(z.run.cursorX - kCursorStep);
      --z.game.level;
      WrapCursor(z);
    } else if (key == PollText(pckey::kRight) || key == "6") {
      ToggleCursor(z);
      z.run.cursorX = static_cast<int16_t>(z.run.cursorX + kCursorStep);
      ++z.game.level;
      WrapCursor(z);
    } else if (key == PollText(pckey::kF1)) {
      HelpPages(z);
    }
    if (key == PollText(pckey::kEsc)) {
      z.run.exitStatus = SaveScoresAndEnd(z);
      return Next::End;
    }
    if (key == PollText(pckey::kEnter) || key == PollText(pckey::kSpace)) return Next::StartGame;
  }
}

Next StartGame(Zoks& z) {
  // A recording keeps where each game began, so that the game alone can be played again.
  const std::string start = GameStartText(CurrentGameStart(z));
  z.pc.Note("game", start);
  if (z.run.keepGame && !z.run.playingDemo) {
    PlayedGame played;
    played.start = start;
    played.table = z.run.highScores;
    played.monitor = z.run.monoZoks ? 'M' : 'C';
    z.run.playedGame = std::move(played);
    z.pc.ClearKeyLog();
  }
  GameState& g = z.game;
  g.topLevelReached = 0;
  CalibrateSpeed(z);
  ShowLevelScreen(z);
  DrawWellFrame(z);
  g.score = 0;
  DrawStatusPanel(z);
  g.dropInterval = static_cast<int16_t>(g.delayBase - g.delayStep * g.level);
  g.firstColumn = 1;
  SetLevelPalette(z);
  return Next::Play;
}

}  // namespace zoks
