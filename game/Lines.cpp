// The search for lines of three or more zoks of one colour, their flash, the collapse of the
// zoks above them, chains and the score.
#include <algorithm>

#include "game/Helpers.h"
#include "game/Play.h"
#include "gfx/Text.h"
#include "sound/Sound.h"

namespace zoks {

namespace {

// Probe points of the well's cells: x = 153 .. 243 (left to right), y = 12 .. 177 (top down).
constexpr int kFirstProbeX = well::kLeft + 7;
constexpr int kLastProbeX = kFirstProbeX + well::kCell * (well::kColumns - 1);
constexpr int kLastProbeY = well::kTop + well::kCell * (well::kRows - 1);
constexpr int kHighestScore = 32767;

// Records cell (left edge x, top edge y) at entry `at` of the match lists. The lists are sized
// for the fullest well, so this always lands inside them.
void RecordMatch(ScanState& s, int at, int x, int y) {
  if (at < 0 || static_cast<size_t>(at) >= s.matchX.size()) return;
  s.matchX[static_cast<size_t>(at)] = static_cast<int16_t>(x);
  s.matchY[static_cast<size_t>(at)] = static_cast<int16_t>(y);
}

// One walk from probe point (px, py) in the direction (dx, dy). It records the run of one
// colour that starts here; runs of three or more count, shorter ones are overwritten later.
void Walk(Zoks& z, int px, int py, int dx, int dy) {
  ScanState& s = z.scan;
  const int16_t base = ReadPixel(z.screen, px, py);
  if (base == 0) return;
  int run = 1;
  RecordMatch(s, s.matchTally + 1, px - 7, py);
  for (int x = px + dx, y = py + dy;; x += dx, y += dy) {
    // Walks never go down, so only the sides and the top can end them.
    if (x < kFirstProbeX || x > kLastProbeX || y < well::kTop) break;
    if (ReadPixel(z.screen, x, y) != base) break;
    ++run;
    RecordMatch(s, s.matchTally + run, x - 7, y);
  }
  if (run >= 3) s.matchTally += run;
}

}  // namespace

void ScanUp(Zoks& z, int px, int py) {
  Walk(z, px, py, 0, -well::kCell);
}
void ScanRight(Zoks& z, int px, int py) {
  Walk(z, px, py, well::kCell, 0);
}
void ScanUpRight(Zoks& z, int px, int py) {
  Walk(z, px, py, well::kCell, -well::kCell);
}
void ScanUpLeft(Zoks& z, int px, int py) {
  Walk(z, px, py, -well::kCell, -well::kCell);
}

void ScanLines(Zoks& z) {
  ScanState& s = z.scan;
  s.chainCount = 0;
  do {
    s.linesFound = 0;
    s.matchTally = 0;
    std::fill(s.matchX.begin(), s.matchX.end(), int16_t{999});
    std::fill(s.matchY.begin(), s.matchY.end(), int16_t{999});
    std::fill(s.clearX.begin(), s.clearX.end(), int16_t{0});
    std::fill(s.clearY.begin(), s.clearY.end(), int16_t{0});
    // Columns left to right, each from the bottom up: every line is found from its lowest
    // cell (a row from its leftmost one), and again from each further cell along it.
    for (int px = kFirstProbeX; px <= kLastProbeX; px += well::kCell) {
      for (int py = kLastProbeY; py >= well::kTop; py -= well::kCell) {
        ScanUp(z, px, py);
        ScanRight(z, px, py);
        ScanUpRight(z, px, py);
        ScanUpLeft(z, px, py);
      }
    }
    ClearLines(z);
  } while (s.linesFound == 1);
}

void ClearLines(Zoks& z) {
  ScanState& s = z.scan;
  if (s.matchTally == 0) return;
  s.chainCount = static_cast<int16_t>(std::min(s.chainCount + 1, 6));

  // Each cell is cleared once, however many lines pass through it.
  s.clearCount = 0;
  for (int i = 1; i <= s.matchTally; ++i) {
    const int16_t x = s.matchX[static_cast<size_t>(i)];
    const int16_t y = s.matchY[static_cast<size_t>(i)];
    bool known = false;
    for (int c = 1; c <= s.clearCount && !known; ++c) {
      known = s.clearX[static_cast<size_t>(c)] == x && s.clearY[static_cast<size_t>(c)] == y;
    }
    if (known || static_cast<size_t>(s.clearCount + 1) >= s.clearX.size()) continue;
    ++s.clearCount;
    s.clearX[static_cast<size_t>(s.clearCount)] = x;
    s.clearY[static_cast<size_t>(s.clearCount)] = y;
  }

  // The flash: an "X" on every cell to clear, five times, with a rising tone. The letter stays
  // inside the cell and never touches its probe point.
  for (int k = 1; k <= 5; ++k) {
    PlayPassTone(z, k);
    for (int c = 1; c <= s.clearCount; ++c) {
      DrawText(z.screen, 6, 1, 1, s.clearX[static_cast<size_t>(c)] + 4,
               s.clearY[static_cast<size_t>(c)] + 5, "X");
    }
    WaitSeconds(z, 0.02);
    for (int c = 1; c <= s.clearCount; ++c) {
      DrawText(z.screen, 0, 1, 1, s.clearX[static_cast<size_t>(c)] + 4,
               s.clearY[static_cast<size_t>(c)] + 5, "X");
    }
    WaitSeconds(z, 0.02);
  }

  // The collapse: everything above a cleared cell moves down one cell over it, and the top
  // cell of that well column is left empty.
  for (int i = 1; i <= s.clearCount; ++i) {
    const int x = s.clearX[static_cast<size_t>(i)];
    const int y = s.clearY[static_cast<size_t>(i)];
    if (y > well::kTop) {
      CaptureRect(z.screen, x, well::kTop, x + 14, y - 1, Span(z.run.buffers.collapseStrip));
      DrawImage(z.screen, 1, x, well::kTop + well::kCell, View(z.run.buffers.collapseStrip));
    }
    FillBox(z.screen, x, well::kTop, x + 14, well::kTop + well::kCell - 1, 0);
    // Cells still to clear above this one have just moved down a row.
    for (int j = i + 1; j <= s.clearCount; ++j) {
      if (s.clearX[static_cast<size_t>(j)] == x && s.clearY[static_cast<size_t>(j)] < y) {
        s.clearY[static_cast<size_t>(j)] =
            static_cast<int16_t>(s.clearY[static_cast<size_t>(j)] + well::kCell);
      }
    }
  }

  s.linesFound = 1;
  // Every recorded cell counts, repeats included; later passes of a chain are worth less.
  // The score is kept in two bytes, so it stops at the highest value they hold.
  const int gained = s.matchTally * (11 - s.chainCount) + z.game.level * (6 - s.chainCount);
  z.game.score = static_cast<int16_t>(std::min(z.game.score + gained, kHighestScore));
  DrawScore(z);
}

}  // namespace zoks
