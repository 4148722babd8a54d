// The level picture with its credit, and the status panel: best score, score and level.
#include "game/Helpers.h"
#include "game/Layout.h"
#include "game/Play.h"
#include "gfx/AssetFile.h"
#include "gfx/ImageList.h"
#include "gfx/Text.h"

namespace zoks {

namespace {

// A shadowed text: the shadow one pixel right and down in colour 0, then the face.
void DrawShadowed(Zoks& z, int colour, int scaleY, int x, int y, const std::string& text) {
  DrawText(z.screen, 0, 1, scaleY, x + 1, y + 1, text);
  DrawText(z.screen, colour, 1, scaleY, x, y, text);
}

}  // namespace

void ShowLevelScreen(Zoks& z) {
  // The picture replaces the whole screen, well included, and leaves the palette black until
  // the level's palette fades in.
  ShowPicture(z, z.game.level + 1);
  DrawShadowed(z, 14, 1, layout::kCreditX, layout::kCreditY, "By");
  DrawShadowed(z, 14, 1, layout::kCreditNameX, layout::kCreditNameY, "Tavik");
  // The empty preview box of this picture, put back before each next column is shown.
  constexpr ScreenBox box = layout::kPreviewBox;
  CaptureRect(z.screen, box.left, box.top, box.right, box.bottom,
              Span(z.run.buffers.previewBackground));
}

void DrawStatusPanel(Zoks& z) {
  const ByteView panel = View(z.run.buffers.panelList);
  // Drawing the artwork and XORing it away again leaves its black silhouette; the artwork one
  // pixel up and left of it then shows a shadow on its right and lower edges.
  using namespace layout;
  DrawImageTransparent(z.screen, 1, kPanelX + 1, kPanelY + 1, panel);
  XorImage(z.screen, 1, kPanelX + 1, kPanelY + 1, panel);
  DrawImageTransparent(z.screen, 1, kPanelX, kPanelY, panel);
  // The score field's background, before any number is on it, so a shorter score can wipe a
  // longer one.
  CaptureRect(z.screen, kScoreField.left, kScoreField.top, kScoreField.right, kScoreField.bottom,
              Span(z.run.buffers.panelPacked));
  DrawShadowed(z, 14, 2, kNumbersX, kBestY, NumberText(z.run.bestScore));
  DrawShadowed(z, 12, 2, kNumbersX, kLevelY, NumberText(z.game.level + 1));
  DrawScore(z);
}

void DrawScore(Zoks& z) {
  DrawImage(z.screen, 1, layout::kScoreField.left, layout::kScoreField.top,
            View(z.run.buffers.panelPacked));
  DrawShadowed(z, 13, 2, layout::kNumbersX, layout::kScoreY, NumberText(z.game.score));
}

void DrawWellFrame(Zoks& z) {
  UnpackImageList(View(z.run.buffers.boxPacked), Span(z.run.buffers.wellBuffer));
  DrawImage(z.screen, 1, layout::kWellFrame.left, layout::kWellFrame.top,
            View(z.run.buffers.wellBuffer));
}

}  // namespace zoks
