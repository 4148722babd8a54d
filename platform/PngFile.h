// PNG files through libpng: 8-bit palette pictures for the artwork converter and screenshots, and
// plain RGB pictures for the text-screen screenshots.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zoks {

// A picture of palette indices with its 256-colour palette of 8-bit red, green, blue levels.
struct IndexedPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;         // width x height indices, top row first
  std::array<uint8_t, 768> palette{};  // 8-bit RGB of colours 0 to 255
};

// The largest picture ReadIndexedPng accepts in either direction.
inline constexpr int kMaxPngSide = 4096;

// Writes an 8-bit indexed PNG with a full 256-entry palette, so a paint program keeps every index.
// Returns false and sets error on failure.
bool WriteIndexedPng(const std::string& path, const IndexedPicture& picture, std::string& error);

// Writes an 8-bit RGB PNG; rgb holds width x height x 3 bytes.
bool WriteRgbPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                 std::string& error);

// Writes an 8-bit RGBA PNG; rgba holds width x height x 4 bytes (the icons).
bool WriteRgbaPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                  std::string& error);

// Reads a palette PNG of bit depth 1, 2, 4 or 8 without changing its indices. Other colour types,
// pictures larger than kMaxPngSide and damaged files are refused with a message in error. Colours
// the file's palette does not list read as black.
bool ReadIndexedPng(const std::string& path, IndexedPicture& picture, std::string& error);
bool ReadIndexedPngFromMemory(std::span<const uint8_t> bytes, IndexedPicture& picture,
                              std::string& error);

}  // namespace zoks
