// Pictures of the PC's screen: the graphics screen as an indexed PNG whose pixel values are the
// video-memory bytes and whose palette is the palette of that moment; the text screen as a
// 640 x 400 picture drawn with the game's font, rows doubled.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Pc.h"

namespace zoks {

inline constexpr int kTextPictureWidth = kTextColumns * 8;
inline constexpr int kTextPictureHeight = kTextRows * 16;

// The text screen as 640 x 400 RGB pixels: light grey on black, with the cursor shown.
void RenderTextScreen(const Pc& pc, bool showCursor, std::vector<uint8_t>& rgb);
// Writes the current screen, graphics or text, as a PNG file.
bool SaveScreenshot(const Pc& pc, const std::string& path, std::string& error);

}  // namespace zoks
