// The artwork encoders: LZW pictures, run-length packed image lists, and image lists with their
// palette chunks, writing exactly the streams the game's decoder and unpacker read.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zoks::tools {

using Bytes = std::vector<uint8_t>;

// A palette of 256 colours, each red, green, blue as 6-bit levels (0 to 63). Colour 0 is listed
// for completeness; a palette chunk does not store it (the screen keeps colour 0 black).
using Palette = std::array<uint8_t, 768>;

// One image of a list: width x height colour indices, top row first, optionally followed by its
// palette chunk.
struct ListImage {
  int width = 0;
  int height = 0;
  Bytes pixels;
  std::optional<Palette> palette;
  // The three bytes at the end of a palette chunk that the game never reads, kept so that a
  // list read back and written again stays the same byte for byte.
  std::array<uint8_t, 3> paletteTail{};
};

// LZW codes as the picture decoder reads them: 9 to 12 bits, least significant bit first, an
// opening clear code, a clear code before the decoder would store entry 4,096, and EndCode.
Bytes EncodeLzw(std::span<const uint8_t> data);

// A full-screen picture as the game stores it: the 4-byte header (320, 200) and the pixels.
Bytes EncodePicture(std::span<const uint8_t> pixels320x200);

// Run-length steps that unpack to `data`. A step never begins with the bytes "EOF", which would
// end the unpacking early: a literal "E" before "OF" is stored as the run C1h 45h.
Bytes PackRle(std::span<const uint8_t> data);

// The entries of an image list, without its end marker: what a packed list unpacks to.
Bytes WriteListEntries(const std::vector<ListImage>& images);
// A whole image list with its "*EOF" (the palette file's format).
Bytes WriteImageList(const std::vector<ListImage>& images);
// A packed image list file: the run-length packed entries (the game's loader puts "*EOF"
// behind them, which ends the unpacking).
Bytes WritePackedList(const std::vector<ListImage>& images);

// Reads the images and palette chunks of an image list (with or without its end marker). Fails
// with a message on a list that does not walk cleanly to its end.
bool ParseImageList(std::span<const uint8_t> list, std::vector<ListImage>& images,
                    std::string& error);

}  // namespace zoks::tools
