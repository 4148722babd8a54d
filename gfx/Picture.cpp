// The LZW picture decoder: reads the packed codes through a 1 KiB window, rebuilds the strings
// from the dictionary and puts the decoded picture on the screen in one block.
#include "gfx/Picture.h"

#include <algorithm>
#include <cstring>

namespace zoks {

namespace {

constexpr size_t kWindowBytes = 1024;
constexpr size_t kBlockBytes = 1024;
constexpr uint16_t kMaxCodeWidth = 12;

// One picture's decode: the stream and output positions and the code width.
struct Decode {
  LzwDecoder& d;
  std::span<const uint8_t> packed;
  std::span<uint8_t> buffer;
  size_t nextStreamByte = 0;  // the next packed byte not yet in the window
  size_t bitPosition = 0;     // of the next code, from the start of the window
  uint16_t codeWidth = 9;
  uint16_t widthLimit = 512;
  size_t blockCount = 0;
  size_t written = 0;  // bytes copied from the output block to the buffer
  size_t stackCount = 0;
  bool full = false;  // a byte did not fit the buffer

  // Moves packed bytes into the window at `at`; bytes past the loaded data read as zeros.
  void FillWindow(size_t at, size_t count) {
    for (size_t k = 0; k < count; ++k, ++nextStreamByte) {
      d.inputWindow[at + k] = nextStreamByte < packed.size() ? packed[nextStreamByte] : 0;
    }
  }

  // True once the next code would begin past the end of the loaded data: the stream ran out.
  bool StreamExhausted() const {
    const size_t windowStart = nextStreamByte - kWindowBytes;
    return windowStart * 8 + bitPosition >= packed.size() * 8;
  }

  uint16_t ReadCode() {
    const size_t p = bitPosition;
    bitPosition = p + codeWidth;
    size_t i = p / 8;
    const size_t b = p % 8;
    // Fewer than 3 bytes left in the window: keep the rest at its front and refill behind it.
    if (i >= kWindowBytes - 3) {
      std::memmove(d.inputWindow.data(), d.inputWindow.data() + i, kWindowBytes - i);
      FillWindow(kWindowBytes - i, i);
      bitPosition = b + codeWidth;
      i = 0;
    }
    const uint32_t bits = d.inputWindow[i] | (d.inputWindow[i + 1] << 8) |
                          (static_cast<uint32_t>(d.inputWindow[i + 2]) << 16);
    return static_cast<uint16_t>((bits >> b) & ((1u << codeWidth) - 1));
  }

  void FlushBlock() {
    if (blockCount == 0) return;
    std::memcpy(buffer.data() + written, d.outputBlock.data(), blockCount);
    written += blockCount;
    blockCount = 0;
  }

  // Stores one decoded byte; false when the buffer cannot take it.
  bool EmitByte(uint8_t v) {
    if (written + blockCount == buffer.size()) {
      full = true;
      return false;
    }
    if (blockCount == kBlockBytes) FlushBlock();
    d.outputBlock[blockCount++] = v;
    return true;
  }
};

}  // namespace

PictureResult DecodePackedPicture(LzwDecoder& decoder, std::span<const uint8_t> packed,
                                  std::span<uint8_t> buffer) {
  Decode s{decoder, packed, buffer};
  LzwDecoder& d = decoder;
  s.FillWindow(0, kWindowBytes);
  // Every picture starts from an empty dictionary, so a stream that lacks its opening clear
  // code decodes on its own terms instead of through strings left by the previous picture.
  d.nextCode = kFirstStringCode;
  bool havePrevious = false;  // false right after a clear code: no string to extend yet
  bool damaged = false;
  bool ended = false;
  bool first = true;
  while (!s.StreamExhausted()) {
    const uint16_t c = s.ReadCode();
    const bool openingCode = first;
    if (first && c != kClearCode) damaged = true;
    first = false;
    if (c == kEndCode) {
      if (!havePrevious) damaged = true;
      ended = true;
      break;
    }
    if (c == kClearCode) {
      // A clear code right after another one is harmless but not what an encoder writes.
      if (!havePrevious && !openingCode) damaged = true;
      s.codeWidth = 9;
      s.widthLimit = 512;
      d.nextCode = kFirstStringCode;
      havePrevious = false;
      continue;
    }
    if (!havePrevious) {
      // The code after a clear code is a single byte; anything else names no string.
      if (c > 255) {
        damaged = true;
        break;
      }
      if (!s.EmitByte(static_cast<uint8_t>(c))) break;
      d.previousCode = c;
      d.firstByte = static_cast<uint8_t>(c);
      havePrevious = true;
      continue;
    }
    if (c > d.nextCode) {
      damaged = true;
      break;
    }
    uint16_t cur = c;
    if (c == d.nextCode) {
      // The string being defined by this very code: the previous string and its first byte.
      cur = d.previousCode;
      d.stack[s.stackCount++] = d.firstByte;
    }
    while (cur > 255) {
      d.stack[s.stackCount++] = d.dictionary[cur].suffix;
      cur = d.dictionary[cur].prefix;
    }
    d.firstByte = static_cast<uint8_t>(cur);
    d.stack[s.stackCount++] = d.firstByte;
    while (s.stackCount > 0 && s.EmitByte(d.stack[--s.stackCount])) {
    }
    if (s.full) break;
    if (d.nextCode < kDictionaryEntries) {
      d.dictionary[d.nextCode] = {d.previousCode, d.firstByte};
      ++d.nextCode;
    } else {
      // The dictionary is full and no clear code came: store nothing more and go on with
      // 12-bit codes, as GIF decoders do.
      damaged = true;
    }
    d.previousCode = c;
    if (d.nextCode >= s.widthLimit && s.codeWidth != kMaxCodeWidth) {
      ++s.codeWidth;
      s.widthLimit *= 2;
    }
  }
  s.FlushBlock();
  PictureResult result;
  result.decodedBytes = s.written;
  result.wellFormed = ended && !damaged && !s.full && s.written >= kPictureBytes;
  return result;
}

PictureResult ShowPackedPicture(Screen& screen, Pc& pc, LzwDecoder& decoder,
                                std::span<const uint8_t> packed, std::span<uint8_t> buffer) {
  FadeOutPalette(pc);
  const PictureResult result = DecodePackedPicture(decoder, packed, buffer);
  // The header never reaches the screen; whatever did not decode stays black.
  const size_t pixels =
      result.decodedBytes > kPictureHeaderBytes
          ? std::min(result.decodedBytes - kPictureHeaderBytes, static_cast<size_t>(kScreenBytes))
          : 0;
  if (pixels > 0) std::memcpy(screen.target, buffer.data() + kPictureHeaderBytes, pixels);
  std::memset(screen.target + pixels, 0, kScreenBytes - pixels);
  return result;
}

}  // namespace zoks
