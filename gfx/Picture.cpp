// The LZW picture decoder: codes come from a 64-bit look at the packed stream, and every
// string is copied from where it already stands in the decoded output, then the picture goes
// to the screen in one block.
//
// Each dictionary entry is the previous string plus the first byte of the next one, and those
// bytes lie side by side in the output. So an entry is kept as the place and length of its
// bytes there: decoding a code is one forward copy, with no walk down a chain of prefixes and
// no reversal through a stack. The output is byte for byte that of the plain prefix/suffix
// decoder.
#include "gfx/Picture.h"

#include <algorithm>
#include <cstring>

namespace zoks {

namespace {

constexpr unsigned kMaxCodeWidth = 12;
// Copies move 8 bytes at a time and may run up to 7 bytes past the string's end.
constexpr size_t kChunk = 8;

struct BitReader {
  const uint8_t* data;
  size_t size;
  uint64_t position = 0;  // bit offset of the next code in the stream

  // True once the next code would begin past the end of the loaded data.
  bool Exhausted() const { return position >= static_cast<uint64_t>(size) * 8; }

  // The next code, least significant bit first; bits past the loaded data read as zeros.
  unsigned ReadCode(unsigned width) {
    const size_t at = static_cast<size_t>(position >> 3);
    uint64_t bits = 0;
    if (at + 8 <= size) {
      std::memcpy(&bits, data + at, 8);
    } else {
      for (size_t k = 0; at + k < size; ++k) bits |= static_cast<uint64_t>(data[at + k]) << (8 * k);
    }
    const unsigned code = static_cast<unsigned>(bits >> (position & 7)) & ((1u << width) - 1);
    position += width;
    return code;
  }
};

// Copies `length` bytes from out[from] to out[to], front to back, so a string that overlaps
// its own source (the code that defines itself) repeats as it should. Stops at the buffer's
// end; false when the string did not fit.
bool EmitString(uint8_t* out, size_t capacity, size_t to, size_t from, size_t length) {
  const size_t distance = to - from;
  if ((length <= distance || distance >= kChunk) && to + length + kChunk - 1 <= capacity) {
    // Each chunk reads only bytes that are final already: either the source ends before the
    // destination begins, or the source lies at least one chunk behind.
    for (size_t k = 0; k < length; k += kChunk) std::memcpy(out + to + k, out + from + k, kChunk);
    return true;
  }
  const size_t fits = std::min(length, capacity - to);
  for (size_t k = 0; k < fits; ++k) out[to + k] = out[from + k];
  return fits == length;
}

}  // namespace

PictureResult DecodePackedPicture(LzwDecoder& decoder, std::span<const uint8_t> packed,
                                  std::span<uint8_t> buffer) {
  auto& dictionary = decoder.dictionary;
  BitReader in{packed.data(), packed.size()};
  uint8_t* const out = buffer.data();
  const size_t capacity = buffer.size();
  size_t written = 0;
  unsigned codeWidth = 9;
  unsigned widthLimit = 512;
  // Every picture starts from an empty dictionary, so a stream that lacks its opening clear
  // code decodes on its own terms instead of through strings left by the previous picture.
  unsigned nextCode = kFirstStringCode;
  unsigned previousCode = decoder.previousCode;
  bool havePrevious = false;  // false right after a clear code: no string to extend yet
  size_t previousStart = 0;   // where the previous code's string stands in the output
  size_t previousLength = 0;
  bool damaged = false;
  bool ended = false;
  bool full = false;
  bool first = true;

  while (!in.Exhausted()) {
    const unsigned c = in.ReadCode(codeWidth);
    const bool openingCode = first;
    first = false;
    if (openingCode && c != kClearCode) damaged = true;
    if (c == kEndCode) {
      if (!havePrevious) damaged = true;
      ended = true;
      break;
    }
    if (c == kClearCode) {
      // A clear code right after another one is harmless but not what an encoder writes.
      if (!havePrevious && !openingCode) damaged = true;
      codeWidth = 9;
      widthLimit = 512;
      nextCode = kFirstStringCode;
      havePrevious = false;
      continue;
    }
    size_t length;
    if (c < 256) {
      if (written == capacity) {
        full = true;
        break;
      }
      out[written] = static_cast<uint8_t>(c);
      length = 1;
    } else if (!havePrevious || c > nextCode) {
      // After a clear code only single bytes make sense; above NextCode no string exists.
      damaged = true;
      break;
    } else {
      // A code equal to NextCode is the string it defines: the previous string and its own
      // first byte, which the overlapping copy repeats.
      const bool selfDefining = c == nextCode;
      const size_t from = selfDefining ? previousStart : dictionary[c].start;
      length = selfDefining ? previousLength + 1 : dictionary[c].length;
      if (!EmitString(out, capacity, written, from, length)) {
        written = capacity;
        full = true;
        break;
      }
    }
    if (havePrevious) {
      if (nextCode < kDictionaryEntries) {
        dictionary[nextCode] = {static_cast<uint32_t>(previousStart),
                                static_cast<uint32_t>(previousLength + 1)};
        ++nextCode;
        if (nextCode >= widthLimit && codeWidth != kMaxCodeWidth) {
          ++codeWidth;
          widthLimit *= 2;
        }
      } else {
        // The dictionary is full and no clear code came: store nothing more and go on with
        // 12-bit codes, as GIF decoders do.
        damaged = true;
      }
    }
    havePrevious = true;
    previousCode = c;
    previousStart = written;
    previousLength = length;
    written += length;
  }

  decoder.nextCode = static_cast<uint16_t>(nextCode);
  decoder.previousCode = static_cast<uint16_t>(previousCode);
  decoder.firstByte = previousLength > 0 ? out[previousStart] : 0;
  PictureResult result;
  result.decodedBytes = written;
  result.wellFormed = ended && !damaged && !full && written >= kPictureBytes;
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
