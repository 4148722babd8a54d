// The LZW picture decoder: full-screen pictures kept packed in memory and shown behind a fade.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "gfx/Fade.h"
#include "gfx/Screen.h"
#include "platform/Pc.h"

namespace zoks {

// The decoder's state for the whole run. The dictionary and the codes carried from one picture
// to the next are made valid again by each stream's opening clear code.
struct LzwDecoder {
  struct Entry {
    uint16_t prefix = 0;
    uint8_t suffix = 0;
  };
  std::array<Entry, 4096> dictionary{};
  uint16_t nextCode = 258;
  uint16_t previousCode = 0;
  uint8_t firstByte = 0;
  // Working state of one decode; the implementation owns its meaning.
  std::array<uint8_t, 1024> inputWindow{};
  std::array<uint8_t, 1024> outputBlock{};
  std::array<uint8_t, 4096> stack{};
};

// What a decode found, for warnings about damaged pictures.
struct PictureResult {
  size_t decodedBytes = 0;  // bytes stored in the buffer
  bool wellFormed = false;  // opening clear code, valid codes, EndCode reached, 64,004 bytes
};

// Fades the palette out, decodes the packed picture into `buffer` and copies its 64,000 pixels
// (after the 4-byte header) to the screen in one block. Whatever did not decode stays black.
PictureResult ShowPackedPicture(Screen& screen, Pc& pc, LzwDecoder& decoder,
                                std::span<const uint8_t> packed, std::span<uint8_t> buffer);

}  // namespace zoks
