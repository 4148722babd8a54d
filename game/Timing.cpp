// The fall speed: the calibration that picks the pass counts, the level palettes, and the
// level change every 150 seconds.
#include "game/Helpers.h"
#include "game/Layout.h"
#include "game/Play.h"
#include "gfx/Fade.h"

namespace zoks {

Delays PickDelays(double count) {
  // Faster machines count more passes in half a second, so they get longer intervals; the
  // first matching class wins.
  struct Row {
    double low, high;
    Delays delays;
  };
  static constexpr Row kRows[] = {
      {100, 150, {11500, 2100}}, {151, 200, {12500, 2200}}, {201, 225, {13500, 2300}},
      {226, 275, {14500, 2400}}, {276, 375, {17500, 2700}}, {376, 1e300, {21500, 3200}},
  };
  for (const Row& row : kRows) {
    if (count >= row.low && count <= row.high) return row.delays;
  }
  return {10000, 1900};
}

void CalibrateSpeed(Zoks& z) {
  // A tight loop like the polling passes, counted for half a second. Each turn reads the clock,
  // the turn that sees the half second included.
  double count = 0;
  const double start = z.pc.Clock();
  do {
    count += 1;
  } while (z.pc.Clock() - start < 0.5);
  const Delays delays = PickDelays(count);
  z.game.delayBase = delays.base;
  z.game.delayStep = delays.step;
}

void SetLevelPalette(Zoks& z) {
  // Image 1 of the palette list carries the title's palette; level k uses image k + 2.
  FadeInPalette(z.pc, z.game.level + 2, View(z.run.buffers.paletteList));
  z.game.levelStart = z.pc.Clock();
}

void LevelUp(Zoks& z) {
  GameState& g = z.game;
  g.level = static_cast<int16_t>(g.level + 1);
  if (g.level <= 4) {
    // The new picture covers the whole screen: keep the well with its settled zoks and put it
    // back over the picture unchanged.
    constexpr ScreenBox frame = layout::kWellFrame;
    CaptureRect(z.screen, frame.left, frame.top, frame.right, frame.bottom,
                Span(z.run.buffers.wellBuffer));
    ShowLevelScreen(z);
    DrawImage(z.screen, 1, frame.left, frame.top, View(z.run.buffers.wellBuffer));
    DrawStatusPanel(z);
    FlushKeys(z);
  } else {
    g.level = 4;
    g.topLevelReached = 1;
  }
  const int interval = g.dropInterval - g.delayStep;
  g.dropInterval = static_cast<int16_t>(interval < 1000 ? 1000 : interval);
}

}  // namespace zoks
