// The play loop: one game from its first column to the game over, with the spawn of each column
// and its preview, the polling passes that move and drop it, and the lock window.
#include <cmath>

#include "game/Helpers.h"
#include "game/Layout.h"
#include "game/Play.h"
#include "gfx/KeyReader.h"
#include "sound/Sound.h"

namespace zoks {

namespace {

// floor(span * r + first) for a fresh random r in [0, 1).
int16_t RandomFrom(Zoks& z, int span, int first) {
  return static_cast<int16_t>(std::floor(span * z.pc.Random() + first));
}

// Colours 1 to 5 for entries 1 to count; a colour is drawn again while it equals the one
// below it, so neighbouring zoks of a column never match.
void DrawColours(Zoks& z, std::array<int16_t, 5>& colours, int count) {
  for (int i = 1; i <= count; ++i) {
    do {
      colours[static_cast<size_t>(i)] = RandomFrom(z, 5, 1);
    } while (colours[static_cast<size_t>(i)] == colours[static_cast<size_t>(i - 1)]);
  }
}

// One polling pass: at most one key, at most one action, one count toward the next step.
// Returns false when Esc ends the game.
bool PollingPass(Zoks& z) {
  GameState& g = z.game;
  ColumnState& c = z.column;
  g.lastKey = ReadKeyCode(z.pc);
  bool counted = true;
  switch (g.lastKey) {
    case keycode::kLeft:
      MoveLeft(z);
      break;
    case keycode::kRight:
      MoveRight(z);
      break;
    case keycode::kDown:
      HardDrop(z);
      counted = false;
      break;
    case keycode::kEnter:
    case keycode::kFive:
    case keycode::kSpace:
      RotateColumn(z);
      break;
    case keycode::kCapitalS:
    case keycode::kSmallS:
      ToggleSound(z);
      break;
    case keycode::kEsc:
      return false;
    default:
      break;
  }
  if (counted) {
    int16_t& counter = z.run.dropCounter;
    counter = static_cast<int16_t>(counter + 1);
    if (counter > g.dropInterval) {
      counter = 0;
      if (c.landed == 0) StepDown(z);
      // While zoks are pending the column's top stays in the top row: the step lowered it by a
      // cell and the entering zok fills that cell again.
      if (c.landed == 0 && c.pendingZoks > 0) EnterNextZok(z);
    }
  }
  return true;
}

}  // namespace

Next PlayLoop(Zoks& z) {
  GameState& g = z.game;
  for (;;) {
    // The level changes only between columns. The PC's clock never restarts during a run, so
    // a plain difference measures the level's time.
    if (z.pc.Clock() - g.levelStart > 150) {
      g.lastKey = 0;
      LevelUp(z);
      if (g.topLevelReached == 0) SetLevelPalette(z);
    }
    if (!SpawnColumn(z)) return Next::GameOver;
    for (;;) {
      if (!PollingPass(z)) return Next::GameOver;
      if (z.column.landed == 1) {
        LockDelay(z);
        if (z.column.landed == 1) break;
      }
    }
    PlayLandingNote(z);
    ScanLines(z);
  }
}

void DrawNextPreview(Zoks& z) {
  const GameState& g = z.game;
  constexpr ScreenBox box = layout::kPreviewBox;
  // Bottom zok in the lowest cell of the box, on colour 6 behind the zoks.
  DrawImage(z.screen, 1, box.left, box.top, View(z.run.buffers.previewBackground));
  FillBox(z.screen, box.left, box.top, box.right, well::kCell * g.nextCount + 11, 6);
  for (int i = 1; i <= g.nextCount; ++i) {
    DrawImageTransparent(z.screen, g.nextColours[static_cast<size_t>(i)], box.left,
                         well::kCell * g.nextCount - 3 - well::kCell * (i - 1),
                         View(z.run.buffers.pieceList));
  }
}

bool SpawnColumn(Zoks& z) {
  GameState& g = z.game;
  ColumnState& c = z.column;
  const ByteView pieces = View(z.run.buffers.pieceList);

  int16_t length;
  if (g.firstColumn == -1) {
    length = g.nextCount;
    for (int i = 1; i <= length; ++i) {
      c.columnColours[static_cast<size_t>(i)] = g.nextColours[static_cast<size_t>(i)];
    }
  } else {
    // The first column of a game may have four zoks at any level.
    length = RandomFrom(z, 3, 2);
  }

  // The next column, and its preview: at the three lowest levels at most three zoks.
  g.nextCount = RandomFrom(z, 3, 2);
  if (g.level <= 2 && g.nextCount == 4) g.nextCount = 3;
  DrawColours(z, g.nextColours, g.nextCount);
  DrawNextPreview(z);

  // The room in the middle column, counted from the top down to the first taken cell; the
  // bottom row is never probed.
  g.freeCells = 0;
  for (int y = well::kTop; y <= 162; y += well::kCell) {
    if (ReadPixel(z.screen, well::kSpawnX, y + 5) != 0) break;
    ++g.freeCells;
  }
  if (g.freeCells <= 1) return false;
  // A column falling straight down the middle has all its zoks inside before it can land.
  if (length >= g.freeCells) length = static_cast<int16_t>(g.freeCells - 1);

  c.landed = 0;
  c.columnX = well::kSpawnX;
  c.columnY = well::kTop;
  if (g.firstColumn == 1) {
    g.firstColumn = -1;
    DrawColours(z, c.columnColours, length);
  }

  // Only the bottom zok is in the well at first.
  DrawImage(z.screen, c.columnColours[1], well::kSpawnX, well::kTop, pieces);
  CaptureRect(z.screen, well::kSpawnX, well::kTop, well::kSpawnX + 14, well::kTop + 14,
              Span(z.run.buffers.columnImage));
  c.enteredZoks = 1;
  c.pendingZoks = static_cast<int16_t>(length - 1);
  c.columnLength = length;
  // Keys typed while the last column landed and its lines cleared are thrown away.
  FlushKeys(z);
  FlushKeys(z);
  return true;
}

void LockDelay(Zoks& z) {
  GameState& g = z.game;
  ColumnState& c = z.column;
  const int16_t kept = c.landed;
  c.landed = 0;
  bool moved = false;
  const double start = z.pc.Clock();
  // One sideways move may still slide the column off its support; every other key is read
  // and discarded.
  do {
    g.lastKey = ReadKeyCode(z.pc);
    if (g.lastKey == keycode::kNone) g.lastKey = ReadKeyCode(z.pc);
    if (g.lastKey == keycode::kLeft) {
      moved = true;
      MoveLeft(z);
      break;
    }
    if (g.lastKey == keycode::kRight) {
      moved = true;
      MoveRight(z);
      break;
    }
  } while (z.pc.Clock() - start < 0.2);
  if (!moved) c.landed = kept;
}

}  // namespace zoks
