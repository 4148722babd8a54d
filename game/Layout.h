// Where the play screen's parts lie on the 320 x 200 screen: the well's frame, the preview box of
// the next column, the status panel with its numbers, and the credit on each level picture.
#pragma once

namespace zoks {

// A rectangle of the screen by its corners, both included, as the drawing operations take them.
struct ScreenBox {
  int left, top, right, bottom;
  constexpr int Width() const { return right - left + 1; }
  constexpr int Height() const { return bottom - top + 1; }
};

namespace layout {

// The well's frame (Box.pac), drawn from its top left corner; the well inside it is `well::`
// (game/State.h). The frame's walls are what a move sideways runs into.
inline constexpr ScreenBox kWellFrame{138, 4, 258, 199};
// The preview box of the next column: the level picture's own background there is kept and put
// back before each next column is shown, its zoks stand in it from the top left, one cell each.
inline constexpr ScreenBox kPreviewBox{283, 12, 297, 71};
// The status panel's artwork (Gscr.pac), drawn from its top left corner with a shadow one pixel
// right and down.
inline constexpr int kPanelX = 1, kPanelY = 0;
// The panel's numbers, each twice as tall as the font and shadowed: the best score, the score and
// the level, from x = kNumbersX. The score's field is kept clean under it, so that a shorter
// score wipes a longer one.
inline constexpr int kNumbersX = 71;
inline constexpr int kBestY = 0, kScoreY = 17, kLevelY = 34;
inline constexpr ScreenBox kScoreField{71, 17, 118, 32};
// The credit on each level picture: "By" above the artist's name, shadowed.
inline constexpr int kCreditX = 260, kCreditY = 179;
inline constexpr int kCreditNameX = 274, kCreditNameY = 189;

}  // namespace layout
}  // namespace zoks
