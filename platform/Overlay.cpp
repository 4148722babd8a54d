// Drawing the overlays over a composed frame.
#include "platform/Overlay.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/Font8x8.h"
#include "platform/Pc.h"

namespace zoks {

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;

// Each of the three levels divided by `by`; the alpha stays opaque.
uint32_t Darker(uint32_t p, uint32_t by) {
  return kBlack | (((p >> 16 & 0xFF) / by) << 16) | (((p >> 8 & 0xFF) / by) << 8) |
         ((p & 0xFF) / by);
}

void Darken(uint32_t* picture, int w, int x0, int y0, int x1, int y1, uint32_t by) {
  for (int y = y0; y < y1; ++y) {
    uint32_t* row = picture + static_cast<size_t>(y) * static_cast<size_t>(w);
    for (int x = x0; x < x1; ++x) row[x] = Darker(row[x], by);
  }
}

// The text's glyphs, `scale` picture pixels to a font pixel, its top left corner at (left, top).
void DrawText(std::string_view text, int left, int top, int scale, uint32_t colour,
              uint32_t* picture, int w, int h) {
  for (size_t c = 0; c < text.size(); ++c) {
    const int code = static_cast<unsigned char>(text[c]);
    if (code >= kFontGlyphs) continue;
    for (int row = 0; row < 8; ++row) {
      const uint8_t bits = kFont8x8[static_cast<size_t>(code * 8 + row)];
      for (int col = 0; col < 8; ++col) {
        if (!(bits & (0x80 >> col))) continue;
        const int x0 = left + (static_cast<int>(c) * 8 + col) * scale;
        const int y0 = top + row * scale;
        for (int y = std::max(0, y0); y < std::min(h, y0 + scale); ++y) {
          for (int x = std::max(0, x0); x < std::min(w, x0 + scale); ++x) {
            picture[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                colour;
          }
        }
      }
    }
  }
}

int TextWidth(std::string_view text, int scale) {
  return static_cast<int>(text.size()) * 8 * scale;
}

void DrawPaused(std::string_view text, uint32_t* picture, int w, int h) {
  Darken(picture, w, 0, 0, w, h, 3);
  // Six letters fill about half the width.
  const int scale = std::max(1, w / 96);
  const int left = (w - TextWidth(text, scale)) / 2;
  const int top = (h - 8 * scale) / 2;
  const int shadow = std::max(1, scale / 2);
  DrawText(text, left + shadow, top + shadow, scale, kBlack, picture, w, h);
  DrawText(text, left, top, scale, kWhite, picture, w, h);
}

void DrawNotice(std::string_view text, uint32_t* picture, int w, int h) {
  // As large as fits the width, up to twice the font on a wide picture.
  int scale = std::clamp(w / 320, 1, 2);
  while (scale > 1 && TextWidth(text, scale) + 8 > w) --scale;
  const int band = 8 * scale + 4 * scale;
  const int top = std::max(0, h - band);
  Darken(picture, w, 0, top, w, h, 4);
  const int left = std::max(2 * scale, (w - TextWidth(text, scale)) / 2);
  DrawText(text, left, top + 2 * scale, scale, kWhite, picture, w, h);
}

void DrawBadge(std::string_view text, uint32_t* picture, int w, int h) {
  // A tab hanging from the top right corner, small enough to leave the game's own corners
  // readable: the text on a dark box with a grey edge below and to the left.
  const int scale = std::clamp(w / 320, 1, 2);
  const int padX = 3 * scale / 2 + 1, padY = scale;
  const int boxW = std::min(w, TextWidth(text, scale) + 2 * padX + 1);
  const int boxH = std::min(h, 8 * scale + 2 * padY + 1);
  const int x0 = w - boxW;
  Darken(picture, w, x0, 0, w, boxH, 4);
  const uint32_t edge = 0xFF909090u;
  for (int x = x0; x < w; ++x)
    picture[static_cast<size_t>(boxH - 1) * static_cast<size_t>(w) + static_cast<size_t>(x)] = edge;
  for (int y = 0; y < boxH; ++y)
    picture[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x0)] = edge;
  DrawText(text, x0 + 1 + padX, padY, scale, kWhite, picture, w, h);
}

}  // namespace

bool ShowsDemoMark(const Pc& pc, bool replaying) {
  return pc.PlayingScript() && !pc.Hurrying() && !replaying;
}

std::string PlayBadgeText(const PlaySource& source) {
  switch (source.kind) {
    case PlaySource::Kind::Player:
      return {};
    case PlaySource::Kind::Demo:
      return "DEMO";
    case PlaySource::Kind::Replay:
      return source.speed > 1 ? "REPLAY " + std::to_string(source.speed) + "x" : "REPLAY";
  }
  return {};
}

void AddPlayBadge(const PlaySource& source, Overlays& items) {
  std::string text = PlayBadgeText(source);
  if (!text.empty()) items.push_back(BadgeOverlay(std::move(text)));
}

void DrawOverlays(const Overlays& items, uint32_t* picture, int w, int h) {
  if (!picture || w <= 0 || h <= 0) return;
  for (const OverlayItem& item : items) {
    switch (item.kind) {
      case OverlayItem::Kind::Paused:
        DrawPaused(item.text, picture, w, h);
        break;
      case OverlayItem::Kind::Notice:
        DrawNotice(item.text, picture, w, h);
        break;
      case OverlayItem::Kind::Badge:
        DrawBadge(item.text, picture, w, h);
        break;
    }
  }
}

}  // namespace zoks
