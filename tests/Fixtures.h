// A game on a headless PC for the tests of play: graphics mode, five synthetic zoks, a drawn well
// frame, and helpers that build wells from pictures of their rows, read them back and type keys.
#pragma once

#include <array>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/Layout.h"
#include "game/State.h"
#include "gfx/ImageList.h"
#include "gfx/Screen.h"
#include "platform/Keys.h"
#include "platform/headless/HeadlessPc.h"

namespace zoks::test {

// The frame's colour; the walls at x = 138 and x = 258 are non-zero on every row, as the
// moves expect of the real frame.
inline constexpr int kFrameColour = 8;

// Zok c (1 to 5) is a ball: colour 16 + 10c plus a small ripple inside a disc, 0 outside it.
// The pixels the game reads back, (7, 0) and (0, 5), are non-zero, and (7, 0) differs per zok.
inline int ZokPixel(int c, int x, int y) {
  const int dx = x - 7, dy = y - 7;
  if (dx * dx + dy * dy > 56) return 0;
  return 16 + 10 * c + (x + y) % 3 + 1;
}
// What the probe point of a cell holding zok c reads.
inline int ProbeColour(int c) {
  return ZokPixel(c, 7, 0);
}

// Left and top edges of cell (k, j): column k from the left, row j from the top.
inline int CellX(int k) {
  return well::kLeft + well::kCell * k;
}
inline int CellY(int j) {
  return well::kTop + well::kCell * j;
}

struct PlayFixture {
  PlayFixture() : z(pc, warnings) {
    InitRowTable(z.screen, pc);
    SetGraphicsMode(z.screen, pc);
    pc.FixSeed(12345);
    pc.Randomize(0);
    BuildPieceList();
    DrawFrame();
  }

  // Puts the five zoks into PieceList: five 15 x 15 images and the end marker.
  void BuildPieceList() {
    auto& list = z.run.buffers.pieceList;
    size_t at = 0;
    for (int c = 1; c <= 5; ++c) {
      list[at++] = 15;
      list[at++] = 0;
      list[at++] = 15;
      list[at++] = 0;
      for (int y = 0; y < 15; ++y) {
        for (int x = 0; x < 15; ++x) list[at++] = static_cast<uint8_t>(ZokPixel(c, x, y));
      }
    }
    for (uint8_t b : kEndMarker) list[at++] = b;
  }

  // The frame as the game draws it (layout::kWellFrame, 121 x 196 pixels), the well inside it
  // empty.
  void DrawFrame() {
    constexpr ScreenBox frame = layout::kWellFrame;
    FillBox(z.screen, frame.left, frame.top, frame.right, frame.bottom, kFrameColour);
    FillBox(z.screen, well::kLeft, well::kTop, well::kLeft + well::kCell * well::kColumns - 1,
            well::kFloor - 1, 0);
  }

  void PutZok(int k, int j, int c) {
    DrawImage(z.screen, c, CellX(k), CellY(j), View(z.run.buffers.pieceList));
  }
  void ClearCell(int k, int j) {
    FillBox(z.screen, CellX(k), CellY(j), CellX(k) + 14, CellY(j) + 14, 0);
  }

  // The colour of cell (k, j) as its probe point shows it: 0 empty, 1 to 5 a zok, -1 anything
  // else.
  int CellColour(int k, int j) const {
    const int pixel = ReadPixel(z.screen, CellX(k) + 7, CellY(j));
    if (pixel == 0) return 0;
    for (int c = 1; c <= 5; ++c) {
      if (pixel == ProbeColour(c)) return c;
    }
    return -1;
  }
  // True when every pixel of cell (k, j) is exactly zok c (or empty for c = 0).
  bool CellIs(int k, int j, int c) const {
    for (int y = 0; y < 15; ++y) {
      for (int x = 0; x < 15; ++x) {
        const int want = c == 0 ? 0 : ZokPixel(c, x, y);
        if (ReadPixel(z.screen, CellX(k) + x, CellY(j) + y) != want) return false;
      }
    }
    return true;
  }

  // Builds the well from a picture of its rows, top first: '.' empty, '1' to '5' a zok. Fewer
  // than 12 rows stand on the floor; the rows above them are left empty.
  void SetWell(const std::vector<std::string>& rows) {
    if (rows.size() > static_cast<size_t>(well::kRows)) throw std::invalid_argument("rows");
    const int first = well::kRows - static_cast<int>(rows.size());
    for (int j = 0; j < well::kRows; ++j) {
      for (int k = 0; k < well::kColumns; ++k) ClearCell(k, j);
    }
    for (size_t r = 0; r < rows.size(); ++r) {
      if (rows[r].size() != static_cast<size_t>(well::kColumns))
        throw std::invalid_argument(rows[r]);
      for (int k = 0; k < well::kColumns; ++k) {
        const char ch = rows[r][static_cast<size_t>(k)];
        if (ch >= '1' && ch <= '5') PutZok(k, first + static_cast<int>(r), ch - '0');
      }
    }
  }
  // The well read back as SetWell takes it, all 12 rows; a cell that is neither empty nor a
  // whole zok shows as '?'.
  std::vector<std::string> WellRows() const {
    std::vector<std::string> rows;
    for (int j = 0; j < well::kRows; ++j) {
      std::string row;
      for (int k = 0; k < well::kColumns; ++k) {
        const int c = CellColour(k, j);
        row += c == 0 && CellIs(k, j, 0) ? '.' : c > 0 && CellIs(k, j, c) ? char('0' + c) : '?';
      }
      rows.push_back(row);
    }
    return rows;
  }
  // SetWell's picture padded to 12 rows, for comparing with WellRows.
  static std::vector<std::string> Rows(std::vector<std::string> rows) {
    rows.insert(rows.begin(), static_cast<size_t>(well::kRows) - rows.size(), ".......");
    return rows;
  }

  // A falling column in well column k with its top cell in row topRow: colours bottom first,
  // of which the first `entered` are drawn (bottom zok lowest) and the rest pending.
  void PlaceColumn(int k, int topRow, const std::vector<int>& colours, int entered) {
    ColumnState& c = z.column;
    c.columnX = static_cast<int16_t>(CellX(k));
    c.columnY = static_cast<int16_t>(CellY(topRow));
    c.columnColours.fill(0);
    for (size_t i = 0; i < colours.size(); ++i)
      c.columnColours[i + 1] = static_cast<int16_t>(colours[i]);
    c.columnLength = static_cast<int16_t>(colours.size());
    c.enteredZoks = static_cast<int16_t>(entered);
    c.pendingZoks = static_cast<int16_t>(c.columnLength - entered);
    c.landed = 0;
    for (int e = 1; e <= entered; ++e) PutZok(k, topRow + entered - e, colours[size_t(e - 1)]);
    CaptureRect(z.screen, c.columnX, c.columnY, c.columnX + 14, c.columnY + 15 * entered - 1,
                Span(z.run.buffers.columnImage));
  }
  // True when ColumnImage is 15 wide, 15 x EnteredZoks high and holds exactly the pixels on
  // the screen at the column's place.
  bool ColumnImageMatchesScreen() const {
    const auto& image = z.run.buffers.columnImage;
    const int w = image[0] | (image[1] << 8);
    const int h = image[2] | (image[3] << 8);
    if (w != 15 || h != 15 * z.column.enteredZoks) return false;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (image[4 + static_cast<size_t>(y * w + x)] !=
            ReadPixel(z.screen, z.column.columnX + x, z.column.columnY + y))
          return false;
      }
    }
    return true;
  }

  // What a game start leaves for the play loop: the fall interval, the level clock started
  // now, the first column still to come, and the empty preview box (colour 9 here) captured.
  void ReadyToPlay(int dropInterval = 14500) {
    z.game.dropInterval = static_cast<int16_t>(dropInterval);
    z.game.levelStart = pc.Clock();
    z.game.firstColumn = 1;
    constexpr ScreenBox box = layout::kPreviewBox;
    FillBox(z.screen, box.left, box.top, box.right, box.bottom, kPreviewColour);
    CaptureRect(z.screen, box.left, box.top, box.right, box.bottom,
                Span(z.run.buffers.previewBackground));
  }
  static constexpr int kPreviewColour = 9;
  // Makes the next spawn bring exactly this column (colours bottom first), as if it had been
  // the preview.
  void ForceNextColumn(const std::vector<int>& colours) {
    z.game.firstColumn = -1;
    z.game.nextCount = static_cast<int16_t>(colours.size());
    z.game.nextColours.fill(0);
    for (size_t i = 0; i < colours.size(); ++i)
      z.game.nextColours[i + 1] = static_cast<int16_t>(colours[i]);
  }

  // Types a key (a name such as "Left" or "Esc", or one character) `afterUs` microseconds of
  // simulated time from now.
  void Key(std::string_view name, int64_t afterUs = 0) {
    pc.ScheduleKey(pc.Now() + afterUs, KeyOf(name));
  }
  static KeyPress KeyOf(std::string_view name) {
    if (const auto key = KeyFromName(name)) return *key;
    if (name.size() == 1) return KeyForCharacter(static_cast<uint8_t>(name[0]));
    throw std::invalid_argument(std::string(name));
  }

  HeadlessPc pc;
  std::ostringstream warnings;
  Zoks z;
};

}  // namespace zoks::test
