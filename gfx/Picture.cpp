// The LZW picture decoder: codes come from a 64-bit look at the packed stream, and every
// string is copied from where it already stands in the decoded output, then the picture goes
// to the screen in one block.
//
// Each dictionary entry is the previous string plus the first byte of the next one, and those
// bytes lie side by side in the output. So an entry is kept as the place and length of its
// bytes there: decoding a code is one forward copy, with no walk down a chain of prefixes and
// no reversal through a stack. The output is byte for byte that of the plain prefix/suffix
// decoder.
//
// Most codes take one short path on which nothing depends on the picture's contents: the entry
// a code may name is written before the code is read, a single byte is copied from where the
// picture first showed it, and every string is copied in whole 32-byte chunks. Codes near the
// end of the stream or of the buffer, a byte's first showing, control codes and damage take
// the careful path, one code at a time.
#include "gfx/Picture.h"

#include <algorithm>
#include <cstring>

#include "gfx/Fade.h"

namespace zoks {

namespace {

using Entry = LzwDecoder::Entry;

constexpr unsigned kMaxCodeWidth = 12;
// Copies move 32 bytes at a time and may write up to 31 bytes past the string's end, bytes
// the next string overwrites.
constexpr size_t kChunk = 32;
// A full dictionary stops the width from growing: no code count reaches this.
constexpr unsigned kNoWidthLimit = 1u << 16;

// Reads a whole chunk before writing any of it, so a source that runs into the destination
// still gives the bytes that stood there before.
typedef uint8_t Bytes16 __attribute__((vector_size(16)));
inline void CopyChunk(uint8_t* to, const uint8_t* from) {
  Bytes16 front, back;
  std::memcpy(&front, from, 16);
  std::memcpy(&back, from + 16, 16);
  std::memcpy(to, &front, 16);
  std::memcpy(to + 16, &back, 16);
}

struct Decoding {
  LzwDecoder::Dictionary& dictionary;
  const uint8_t* data;
  size_t size;
  uint8_t* out;
  size_t capacity;

  uint64_t position = 0;  // bit offset of the next code in the stream
  size_t written = 0;
  unsigned codeWidth = 9;
  unsigned codeMask = 0x1FF;
  unsigned widthLimit = 512;
  unsigned nextCode = kFirstStringCode;
  bool dictionaryFull = false;
  size_t writtenWhenFull = 0;  // the output length when the dictionary filled up
  size_t previousStart = 0;    // where the previous code's string stands in the output
  size_t previousLength = 0;
  bool damaged = false;
  bool ended = false;
  bool full = false;

  // True once the next code would begin past the end of the loaded data.
  bool Exhausted() const { return position >= static_cast<uint64_t>(size) * 8; }

  // The next code, least significant bit first; bits past the loaded data read as zeros.
  unsigned ReadCodeCarefully() {
    const size_t at = static_cast<size_t>(position >> 3);
    uint64_t bits = 0;
    if (at + 8 <= size) {
      std::memcpy(&bits, data + at, 8);
    } else {
      for (size_t k = 0; at + k < size; ++k) bits |= static_cast<uint64_t>(data[at + k]) << (8 * k);
    }
    const unsigned code = static_cast<unsigned>(bits >> (position & 7)) & codeMask;
    position += codeWidth;
    return code;
  }

  // A single byte written at `written`: later showings of it copy it from there.
  void WriteSingleByte(unsigned c) {
    out[written] = static_cast<uint8_t>(c);
    if (dictionary[c].length != 1) dictionary[c] = {static_cast<uint32_t>(written), 1};
  }

  // Entry 4,095 is stored and no clear code came in time: nothing more is stored and the codes
  // go on with 12 bits, as GIF decoders do. A code after that (other than a clear code) marks
  // the stream damaged.
  void FillDictionary() {
    dictionaryFull = true;
    widthLimit = kNoWidthLimit;
    writtenWhenFull = written;
  }
  void NoteFullDictionary() {
    if (dictionaryFull && written != writtenWhenFull) damaged = true;
  }

  // After a code's string of `length` bytes was written at `written`: the previous string
  // becomes this one, the dictionary grows by the entry it completed, the width follows, and
  // the entry the next code may name is written ahead.
  void Advance(size_t length) {
    previousStart = written;
    previousLength = length;
    written += length;
    if (!dictionaryFull) ++nextCode;
    dictionary[nextCode] = {static_cast<uint32_t>(previousStart),
                            static_cast<uint32_t>(previousLength + 1)};
    if (nextCode == widthLimit) {
      if (codeWidth == kMaxCodeWidth) {
        FillDictionary();
        return;
      }
      ++codeWidth;
      codeMask = (1u << codeWidth) - 1;
      widthLimit *= 2;
    }
  }

  // At the start and after each clear code: the codes up to the first single byte, which
  // begins the new dictionary's first string. False when decoding ends there.
  bool StartOver(bool opening) {
    NoteFullDictionary();
    dictionaryFull = false;
    codeWidth = 9;
    codeMask = 0x1FF;
    widthLimit = 512;
    nextCode = kFirstStringCode;
    while (!Exhausted()) {
      const unsigned c = ReadCodeCarefully();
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
      WriteSingleByte(c);
      previousStart = written++;
      previousLength = 1;
      dictionary[nextCode] = {static_cast<uint32_t>(previousStart), 2};
      return true;
    }
    return false;
  }

  // The codes far enough from the end of the stream and of the buffer for whole-chunk reads
  // and copies. Stops before a code it leaves to the careful path. Works on local copies of
  // the state: the output is bytes, and a byte store could otherwise be any of them.
  void DecodeQuickly() {
    if (size < 8 || capacity < kChunk || dictionaryFull) return;
    const uint64_t lastQuickBit = static_cast<uint64_t>(size - 8) * 8;
    Entry* const dict = dictionary.data();
    const uint8_t* const in = data;
    uint8_t* const base = out;
    const size_t room = capacity - (kChunk - 1);
    uint64_t at = position;
    size_t w = written;
    uint64_t width = codeWidth;
    unsigned mask = codeMask, limit = widthLimit, next = nextCode;
    while (at <= lastQuickBit) {
      uint64_t bits;
      std::memcpy(&bits, in + (at >> 3), 8);
      const unsigned c = static_cast<unsigned>(bits >> (at & 7)) & mask;
      if (c > next) break;  // no such string yet
      const Entry entry = dict[c];
      const size_t length = entry.length;
      // Also stops at a control code and at a byte not shown yet, whose length fits nowhere.
      if (w + length > room) break;
      at += width;
      const uint8_t* from = base + entry.start;
      uint8_t* to = base + w;
      CopyChunk(to, from);
      for (size_t k = kChunk; k < length; k += kChunk) CopyChunk(to + k, from + k);
      // A code that names the entry it completes ends with the first byte of its own string,
      // which the copy read before writing it; every other string ends with its own last
      // byte already. This puts the right one in place either way.
      to[length - 1] = from[length - 1];
      dict[++next] = {static_cast<uint32_t>(w), static_cast<uint32_t>(length + 1)};
      w += length;
      if (next == limit) {
        if (width == kMaxCodeWidth) break;  // entry 4,095: the careful path takes over
        ++width;
        mask = (1u << width) - 1;
        limit *= 2;
      }
    }
    position = at;
    previousStart = dict[next].start;
    previousLength = dict[next].length - 1;
    written = w;
    codeWidth = static_cast<unsigned>(width);
    codeMask = mask;
    widthLimit = limit;
    nextCode = next;
    if (next == kDictionaryEntries) FillDictionary();
  }

  // One code with every check. False when decoding ends.
  bool DecodeCarefully() {
    if (Exhausted()) return false;
    const unsigned c = ReadCodeCarefully();
    if (c == kClearCode) return StartOver(false);
    if (c == kEndCode) {
      ended = true;
      return false;
    }
    if (c > nextCode) {
      damaged = true;  // above NextCode: no such string yet
      return false;
    }
    if (c < 256) {
      if (written == capacity) {
        full = true;
        return false;
      }
      WriteSingleByte(c);
      Advance(1);
      return true;
    }
    // Byte by byte from the front: a code that names the entry it completes reads its last
    // byte from the first one it wrote.
    const Entry entry = dictionary[c];
    const size_t fits = std::min<size_t>(entry.length, capacity - written);
    for (size_t k = 0; k < fits; ++k) out[written + k] = out[entry.start + k];
    if (fits < entry.length) {
      written = capacity;
      full = true;
      return false;
    }
    Advance(entry.length);
    return true;
  }
};

}  // namespace

PictureResult DecodePackedPicture(LzwDecoder& decoder, std::span<const uint8_t> packed,
                                  std::span<uint8_t> buffer) {
  // The single bytes stood in the previous picture's output: none is shown yet.
  for (size_t c = 0; c < 256; ++c) decoder.dictionary[c].length = LzwDecoder::kNoString;
  Decoding d{decoder.dictionary, packed.data(), packed.size(), buffer.data(), buffer.size()};
  // Every picture starts from an empty dictionary, so a stream that lacks its opening clear
  // code decodes on its own terms instead of through strings left by the previous picture.
  if (d.StartOver(true)) {
    do {
      d.DecodeQuickly();
    } while (d.DecodeCarefully());
  }
  d.NoteFullDictionary();

  PictureResult result;
  result.decodedBytes = d.written;
  result.wellFormed = d.ended && !d.damaged && !d.full && d.written >= kPictureBytes;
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
