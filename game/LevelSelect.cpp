// The title screen between games: the level cursor, the help pages, and the set-up of a game.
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

Next LevelSelect(Zoks& z) {
  ShowPicture(z, 6);
  FadeInPalette(z.pc, 1, View(z.run.buffers.paletteList));
  FlushKeys(z);
  FlushKeys(z);
  // Every visit starts at level 1, whatever was played before.
  PutLevelCursor(z, 0);

  std::string& key = z.run.keyText;
  for (;;) {
    key = z.pc.PollKey();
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
