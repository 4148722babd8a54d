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

// Writes the string of a code that names the very entry it defines: the previous string,
// which ends at `to`, followed by its own first byte. A front-to-back copy from the previous
// string's start does exactly that, its last byte being the first byte it wrote. False when
// the string did not fit the buffer.
bool CopySelfDefiningString(uint8_t* out, size_t capacity, size_t to, size_t from, size_t length) {
  if (to - from >= kChunk && to + length + kChunk - 1 <= capacity) {
    // With the source at least one chunk behind, each chunk reads only bytes already final.
    for (size_t k = 0; k < length; k += kChunk) std::memcpy(out + to + k, out + from + k, kChunk);
    return true;
  }
  const size_t fits = std::min(length, capacity - to);
  for (size_t k = 0; k < fits; ++k) out[to + k] = out[from + k];
  return fits == length;
}

// Copies a string that ends before `to` (every dictionary string lies wholly behind the place
// it is copied to). False when it did not fit the buffer.
bool CopyEarlierString(uint8_t* out, size_t capacity, size_t to, size_t from, size_t length) {
  if (to + length + kChunk - 1 <= capacity) {
    for (size_t k = 0; k < length; k += kChunk) std::memcpy(out + to + k, out + from + k, kChunk);
    return true;
  }
  const size_t fits = std::min(length, capacity - to);
  std::memcpy(out + to, out + from, fits);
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
  size_t previousStart = 0;  // where the previous code's string stands in the output
  size_t previousLength = 0;
  bool damaged = false;
  bool ended = false;
  bool full = false;
  bool opening = true;

  // At the start and after each clear code: the codes up to the first single byte, which
  // begins the new dictionary's first string. False when decoding ends there.
  auto startOver = [&]() -> bool {
    codeWidth = 9;
    widthLimit = 512;
    nextCode = kFirstStringCode;
    while (!in.Exhausted()) {
      const unsigned c = in.ReadCode(codeWidth);
      const bool openingCode = opening;
      opening = false;
      if (c == kClearCode) {
        // A clear code right after another one is harmless but not what an encoder writes.
        if (!openingCode) damaged = true;
        continue;
      }
      if (openingCode) damaged = true;  // the stream lacks its opening clear code
      if (c == kEndCode) {
        damaged = true;
        ended = true;
        return false;
      }
      if (c > 255) {
        // Only a single byte can follow a clear code: the dictionary is empty.
        damaged = true;
        return false;
      }
      if (written == capacity) {
        full = true;
        return false;
      }
      out[written] = static_cast<uint8_t>(c);
      previousCode = c;
      previousStart = written++;
      previousLength = 1;
      return true;
    }
    return false;
  };

  bool going = startOver();
  while (going && !in.Exhausted()) {
    const unsigned c = in.ReadCode(codeWidth);
    size_t length;
    if (c < 256) {
      if (written == capacity) {
        full = true;
        break;
      }
      out[written] = static_cast<uint8_t>(c);
      length = 1;
    } else if (c - kFirstStringCode < nextCode - kFirstStringCode) {
      length = dictionary[c].length;
      if (!CopyEarlierString(out, capacity, written, dictionary[c].start, length)) {
        written = capacity;
        full = true;
        break;
      }
    } else if (c == nextCode) {
      length = previousLength + 1;
      if (!CopySelfDefiningString(out, capacity, written, previousStart, length)) {
        written = capacity;
        full = true;
        break;
      }
    } else if (c == kClearCode) {
      going = startOver();
      continue;
    } else if (c == kEndCode) {
      ended = true;
      break;
    } else {
      damaged = true;  // above NextCode: no such string yet
      break;
    }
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
  ChargeWrites(screen, kScreenBytes);
  return result;
}

}  // namespace zoks
