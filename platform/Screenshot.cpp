// Screenshots of the graphics and the text screen.
#include "platform/Screenshot.h"

#include "platform/PngFile.h"

namespace zoks {

bool SaveScreenshot(const Pc& pc, const std::string& path, std::string& error) {
  if (pc.Mode() == DisplayMode::Text) {
    std::vector<uint8_t> rgb;
    RenderTextScreen(pc, true, rgb);
    return WriteRgbPng(path, kTextPictureWidth, kTextPictureHeight, rgb, error);
  }
  IndexedPicture picture;
  picture.width = kScreenWidth;
  picture.height = kScreenHeight;
  picture.pixels.assign(pc.VideoMemory(), pc.VideoMemory() + kScreenBytes);
  for (size_t i = 0; i < picture.palette.size(); ++i)
    picture.palette[i] = Scale6To8(pc.Palette()[i]);
  return WriteIndexedPng(path, picture, error);
}

}  // namespace zoks
