// The LZW picture decoder: full-screen pictures kept packed in memory and shown behind a fade.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "gfx/Screen.h"
#include "platform/Pc.h"

namespace zoks {

// The codes of a packed picture: 0 to 255 single bytes, then the two control codes, then the
// dictionary's strings.
inline constexpr uint16_t kClearCode = 256;
inline constexpr uint16_t kEndCode = 257;
inline constexpr uint16_t kFirstStringCode = 258;
inline constexpr size_t kDictionaryEntries = 4096;
// A decoded picture: a 4-byte header that never reaches the screen, then the 320 x 200 pixels.
inline constexpr size_t kPictureHeaderBytes = 4;
inline constexpr size_t kPictureBytes = kPictureHeaderBytes + kScreenBytes;

// The decoder's dictionary, kept for the whole run so that showing a picture allocates
// nothing. Each picture starts it afresh, so nothing of one picture, not even a damaged one,
// leaks into the next.
struct LzwDecoder {
  // Entry k's string already stands in the decoded output: `length` bytes from `start`. A
  // single byte (codes 0 to 255) stands where the picture first showed it, and has a length no
  // string fits until then; so do the two control codes, always. That length sends a code off
  // the decoder's common path.
  struct Entry {
    uint32_t start = 0;
    uint32_t length = 0;
  };
  static constexpr uint32_t kNoString = 1u << 30;
  // One entry more than codes: the decoder writes the entry the next code may name before
  // reading that code, and once the dictionary is full it writes it into the spare one.
  using Dictionary = std::array<Entry, kDictionaryEntries + 1>;
  static constexpr Dictionary EmptyDictionary() {
    Dictionary d{};
    for (size_t c = 0; c < kFirstStringCode; ++c) d[c].length = kNoString;
    return d;
  }
  Dictionary dictionary = EmptyDictionary();
};

// What a decode found, for warnings about damaged pictures.
struct PictureResult {
  size_t decodedBytes = 0;  // bytes stored in the buffer
  bool wellFormed = false;  // opening clear code, valid codes, EndCode reached, 64,004 bytes
};

// Decodes the packed picture into `buffer`, header included, without touching the screen or
// the palette. Damaged streams are decoded as far as they make sense: decoding stops at a code
// that names no string yet, when the stream runs past the end of `packed` (the missing bits
// read as zeros until then), or when `buffer` is full. Bytes of `buffer` past `decodedBytes`
// are left unspecified.
PictureResult DecodePackedPicture(LzwDecoder& decoder, std::span<const uint8_t> packed,
                                  std::span<uint8_t> buffer);

// Fades the palette out, decodes the packed picture into `buffer` and copies its 64,000 pixels
// (after the 4-byte header) to the screen in one block. Whatever did not decode stays black.
PictureResult ShowPackedPicture(Screen& screen, Pc& pc, LzwDecoder& decoder,
                                std::span<const uint8_t> packed, std::span<uint8_t> buffer);

}  // namespace zoks
