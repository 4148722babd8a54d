// The two help pages that F1 opens over the level select, turned with N and P and closed with
// Esc, which puts the level select's screen back exactly as it was.
#include <cstdint>
#include <string>
#include <vector>

#include "game/Flow.h"
#include "game/Helpers.h"
#include "gfx/ImageList.h"
#include "gfx/Screen.h"
#include "gfx/Text.h"

namespace zoks {

namespace {

// Draws a line with its shadow first, then its face.
void DrawHelpLine(Zoks& z, int line, int shadowColour, int shadowX, int shadowY, int faceColour,
                  int faceX, int faceY) {
  const std::string& text = z.run.helpLines[static_cast<size_t>(line)];
  DrawText(z.screen, shadowColour, 1, 1, shadowX, shadowY, text);
  DrawText(z.screen, faceColour, 1, 1, faceX, faceY, text);
}

void DrawPageOne(Zoks& z) {
  FillBox(z.screen, 8, 29, 305, 190, 1);
  for (int k = 1; k <= 13; ++k) {
    const int y = 30 + 10 * (k - 1);
    DrawHelpLine(z, k, 6, 12, y, 11, 11, y - 1);
  }
  DrawHelpLine(z, 14, 5, 20, 182, 10, 19, 181);
}

void DrawPageTwo(Zoks& z) {
  FillBox(z.screen, 8, 29, 305, 190, 1);
  // The end of the controls paragraph, a blank line, and the introduction of the key list.
  constexpr int kLines[] = {15, 16, 17, 18};
  constexpr int kRows[] = {30, 40, 60, 70};
  for (int i = 0; i < 4; ++i) DrawHelpLine(z, kLines[i], 6, 12, kRows[i], 11, 11, kRows[i] - 1);
  // The key list, its shadow straight below each line.
  DrawHelpLine(z, 19, 6, 25, 85, 12, 25, 84);
  for (int k = 20; k <= 27; ++k) {
    const int y = 100 + 10 * (k - 20);
    DrawHelpLine(z, k, 6, 25, y, 12, 25, y - 1);
  }
  DrawHelpLine(z, 28, 5, 12, 182, 10, 11, 181);
}

// Waits for Esc or the page's own letter, in either case; every other key is ignored. Keys
// pressed while the page was drawn are thrown away first, and again after each ignored key, so
// only a key pressed on its own turns the page. A key without a character (an arrow, a function
// key) gives 0 and so never counts as a letter or as Esc.
uint8_t WaitForPageKey(Zoks& z, uint8_t letter) {
  for (;;) {
    FlushKeys(z);
    const auto c = static_cast<uint8_t>(UpperCase(static_cast<char>(z.pc.WaitKeyChar())));
    if (c == pckey::kEsc.character || c == letter) return c;
  }
}

}  // namespace

void HelpPages(Zoks& z) {
  std::vector<uint8_t>& saved = z.run.buffers.pictureBuffer;
  CaptureRect(z.screen, 0, 0, kScreenWidth - 1, kScreenHeight - 1, Span(saved));

  // The frame: a black box shows as a shadow along the right and bottom of the blue panel.
  FillBox(z.screen, 12, 12, 309, 195, 0);
  FillBox(z.screen, 8, 8, 305, 190, 1);
  DrawText(z.screen, 6, 2, 2, 100, 12, "H E L P");
  DrawText(z.screen, 14, 2, 2, 99, 11, "H E L P");

  for (;;) {
    DrawPageOne(z);
    if (WaitForPageKey(z, 'N') == pckey::kEsc.character) break;
    DrawPageTwo(z);
    if (WaitForPageKey(z, 'P') == pckey::kEsc.character) break;
  }

  // The Esc that closed the help must not reach the level select, which would end the program.
  z.run.keyText.clear();
  FlushKeys(z);
  DrawImage(z.screen, 1, 0, 0, View(saved));
}

}  // namespace zoks
