// The straightforward LZW picture decoder, step by step as the game's decoder was first
// written: a 1 KiB input window refilled in place, codes taken from 24 bits, strings rebuilt
// through prefix/suffix entries and reversed on a stack, output in 1 KiB blocks. The tests
// compare the game's fast decoder with it on every kind of stream, damaged ones included.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace zoks::lzwreference {

// Turns a packed picture into a Result. Decode reads codes through a sliding window, expands each
// one on a stack and gathers the bytes in a block that is flushed to the output buffer. Some
// damage only clears wellFormed while decoding goes on, other damage ends it; either way the bytes
// produced so far are returned.
struct Result {
  std::vector<uint8_t> bytes;  // what was stored in the buffer
  bool wellFormed = false;
  int clearCodes = 0;  // clear codes read, the opening one included
  int maxWidth = 0;    // the widest code read
};

inline Result Decode(std::span<const uint8_t> packed, size_t capacity) {
  constexpr size_t kWindow = 1024;
  constexpr size_t kBlock = 1024;
  struct Entry {
    uint16_t prefix;
    uint8_t suffix;
  };
  std::vector<Entry> dictionary(4096, Entry{0, 0});
  std::array<uint8_t, kWindow> window{};
  std::array<uint8_t, kBlock> block{};
  std::array<uint8_t, 4096> stack{};
  std::vector<uint8_t> buffer(capacity);
  size_t nextStreamByte = 0, bitPosition = 0, blockCount = 0, written = 0, stackCount = 0;
  unsigned codeWidth = 9, widthLimit = 512, nextCode = 258, previousCode = 0;
  uint8_t firstByte = 0;
  bool full = false, havePrevious = false, damaged = false, ended = false;
  Result result;

  // Past the end of the input the window gets zeros, and nextStreamByte counts them too, so the
  // stream position stays computable.
  auto fill = [&](size_t at, size_t count) {
    for (size_t k = 0; k < count; ++k, ++nextStreamByte) {
      window[at + k] = nextStreamByte < packed.size() ? packed[nextStreamByte] : 0;
    }
  };
  auto readCode = [&]() -> unsigned {
    const size_t p = bitPosition;
    bitPosition = p + codeWidth;
    size_t i = p / 8;
    const size_t b = p % 8;
    // A 12-bit code starting at bit 7 of a byte spans three bytes, so the unread tail moves to the
    // front before i + 2 can leave the window.
    if (i >= kWindow - 3) {
      std::memmove(window.data(), window.data() + i, kWindow - i);
      fill(kWindow - i, i);
      bitPosition = b + codeWidth;
      i = 0;
    }
    const uint32_t bits = window[i] | (window[i + 1] << 8) | (uint32_t{window[i + 2]} << 16);
    result.maxWidth = std::max(result.maxWidth, static_cast<int>(codeWidth));
    return (bits >> b) & ((1u << codeWidth) - 1);
  };
  auto flush = [&] {
    std::copy(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(blockCount),
              buffer.begin() + static_cast<std::ptrdiff_t>(written));
    written += blockCount;
    blockCount = 0;
  };
  auto emitByte = [&](uint8_t v) {
    // Only a byte beyond capacity sets full, so output that fits exactly still counts as complete.
    if (written + blockCount == capacity) return !(full = true);
    if (blockCount == kBlock) flush();
    block[blockCount++] = v;
    return true;
  };

  fill(0, kWindow);
  for (bool first = true;; first = false) {
    // nextStreamByte - kWindow is the stream offset of window[0]; decoding stops once the next
    // code would start at or past the end of the input.
    if ((nextStreamByte - kWindow) * 8 + bitPosition >= packed.size() * 8) break;
    const unsigned c = readCode();
    if (first && c != 256) damaged = true;
    if (c == 257) {
      if (!havePrevious) damaged = true;
      ended = true;
      break;
    }
    if (c == 256) {
      ++result.clearCodes;
      if (!havePrevious && !first) damaged = true;
      codeWidth = 9;
      widthLimit = 512;
      nextCode = 258;
      havePrevious = false;
      continue;
    }
    if (!havePrevious) {
      if (c > 255) {
        damaged = true;
        break;
      }
      if (!emitByte(static_cast<uint8_t>(c))) break;
      previousCode = c;
      firstByte = static_cast<uint8_t>(c);
      havePrevious = true;
      continue;
    }
    if (c > nextCode) {
      damaged = true;
      break;
    }
    unsigned cur = c;
    // The code names the entry about to be stored: the previous string plus its own first byte.
    // After codes 256 and 65, code 258 yields 65 65.
    if (c == nextCode) {
      cur = previousCode;
      stack[stackCount++] = firstByte;
    }
    while (cur > 255) {
      stack[stackCount++] = dictionary[cur].suffix;
      cur = dictionary[cur].prefix;
    }
    firstByte = static_cast<uint8_t>(cur);
    stack[stackCount++] = firstByte;
    while (stackCount > 0 && emitByte(stack[--stackCount])) {
    }
    if (full) break;
    // Once 4096 is reached, any code but clear or end marks damage, though it still decodes from
    // the existing entries.
    if (nextCode < 4096) {
      dictionary[nextCode] = {static_cast<uint16_t>(previousCode), firstByte};
      ++nextCode;
    } else {
      damaged = true;
    }
    previousCode = c;
    // Storing entry 511 makes nextCode 512, which needs 10 bits, so the very next code is read at
    // that width.
    if (nextCode >= widthLimit && codeWidth != 12) {
      ++codeWidth;
      widthLimit *= 2;
    }
  }
  flush();
  buffer.resize(written);
  result.bytes = std::move(buffer);
  result.wellFormed = ended && !damaged && !full && written >= 64004;
  return result;
}

}  // namespace zoks::lzwreference
