// Screenshots of the graphics and the text screen, exact or as shown.
#include "platform/Screenshot.h"

#include <vector>

#include "platform/DacLevels.h"
#include "platform/FrameComposer.h"
#include "platform/PictureScaler.h"
#include "platform/PngFile.h"

namespace zoks {

namespace {

// Splits each packed pixel into three bytes, so pixel 2 fills bytes 6 to 8. The pixel order here
// must be the one the frame was composed with, which is Argb in both callers. WriteRgbPng refuses
// the frame if its pixel count does not match its sides.
bool WriteFrame(const Frame& frame, const std::string& path, std::string& error) {
  std::vector<uint8_t> rgb(frame.pixels.size() * 3);
  for (size_t i = 0; i < frame.pixels.size(); ++i) {
    PixelLevels(frame.pixels[i], PixelOrder::Argb, rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]);
  }
  return WriteRgbPng(path, frame.width, frame.height, rgb, error);
}

}  // namespace

// Matches the exact lower-case spelling, so "Large" gives nullopt. The names must stay in step
// with ScreenshotKindName.
std::optional<ScreenshotKind> ParseScreenshotKind(std::string_view name) {
  if (name == "large") return ScreenshotKind::Large;
  if (name == "window") return ScreenshotKind::Window;
  if (name == "exact") return ScreenshotKind::Exact;
  return std::nullopt;
}

const char* ScreenshotKindName(ScreenshotKind kind) {
  switch (kind) {
    case ScreenshotKind::Large:
      return "large";
    case ScreenshotKind::Window:
      return "window";
    case ScreenshotKind::Exact:
      return "exact";
  }
  // Reached only by a value outside the enumeration.
  return "?";
}

bool SaveScreenshot(const Pc& pc, const std::string& path, std::string& error) {
  if (pc.Mode() == DisplayMode::Text) {
    Frame text;
    ComposeScreen(pc, true, PixelOrder::Argb, text);
    return WriteFrame(text, path, error);
  }
  IndexedPicture picture;
  picture.width = kScreenWidth;
  picture.height = kScreenHeight;
  // Copies the video memory as it stands, one byte per pixel.
  picture.pixels.assign(pc.VideoMemory(), pc.VideoMemory() + kScreenBytes);
  // Widens all 768 levels, three for each of the 256 colours, from 6 to 8 bits, as PNG expects.
  for (size_t i = 0; i < picture.palette.size(); ++i)
    picture.palette[i] = Scale6To8(pc.Palette()[i]);
  return WriteIndexedPng(path, picture, error);
}

bool SaveShownScreenshot(const Pc& pc, const Overlays& overlays, int w, int h, bool aspect,
                         PictureFilter filter, const std::string& path, std::string& error) {
  const PictureBox box = FitPicture(w, h, aspect, filter);
  if (box.w <= 0 || box.h <= 0) {
    error = "no picture to save at " + std::to_string(w) + " x " + std::to_string(h);
    return false;
  }
  Frame screen;
  ComposeFrame(pc, true, overlays, PixelOrder::Argb, screen);
  Frame shown;
  // Overlays are already in the composed frame, so they are enlarged together with the screen. The
  // size is that of the fitted box, not w x h, which leaves the bars out.
  ScaleFrame(screen, box.w, box.h, filter, shown);
  return WriteFrame(shown, path, error);
}

}  // namespace zoks
