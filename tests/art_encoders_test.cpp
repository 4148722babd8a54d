// The artwork encoders against the game's own picture decoder and unpacker, and a strict
// reading of the LZW stream that checks the rules the decoder relies on.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "gfx/AssetFile.h"
#include "gfx/Picture.h"
#include "tools/Encoders.h"

namespace zoks::tools {
namespace {

// Reads the code stream the way the decoder does and checks what it takes on trust: an opening
// clear code, a literal after every clear code, no code above the next entry, no entry 4,096,
// and EndCode. Counts the clear codes.
struct StrictResult {
  // Becomes true only once EndCode is reached; every early return leaves it false and names the
  // reason in `problem`.
  bool ok = false;
  std::string problem;
  Bytes decoded;
  int clears = 0;
  // Codes start at 9 bits, so a short stream keeps this value.
  int widest = 9;
};

// Entry n holds the code of the string before it and one more byte. Strings are rebuilt by
// following these links down to a literal. A break of the rules ends the reading at once, with the
// bytes decoded so far.
StrictResult StrictDecode(const Bytes& stream) {
  StrictResult result;
  std::vector<std::pair<int, uint8_t>> entries(4096);
  size_t bit = 0;
  // 256 is the clear code and 257 EndCode, so the first free entry is 258.
  int width = 9, next = 258, previous = -1;
  bool afterClear = false, first = true;
  // Takes bits from the low end of each byte, the code's lowest bit first. Bits past the end read
  // as 0, and the check at the top of the loop then stops a stream that has no EndCode.
  auto read = [&]() {
    int code = 0;
    for (int i = 0; i < width; ++i, ++bit) {
      const size_t byte = bit / 8;
      const int value = byte < stream.size() ? stream[byte] >> (bit % 8) & 1 : 0;
      code |= value << i;
    }
    return code;
  };
  // Following the links yields the bytes last to first, hence the reversed copy.
  auto string = [&](int code) {
    Bytes s;
    while (code > 255) {
      s.push_back(entries[static_cast<size_t>(code)].second);
      code = entries[static_cast<size_t>(code)].first;
    }
    s.push_back(static_cast<uint8_t>(code));
    return Bytes(s.rbegin(), s.rend());
  };
  while (true) {
    if (bit > stream.size() * 8) {
      result.problem = "ran past the stream";
      return result;
    }
    const int code = read();
    if (first && code != 256) {
      result.problem = "no opening clear code";
      return result;
    }
    first = false;
    if (code == 257) break;
    // Old entries need no wiping: a code above `next` is refused and one equal to it is built from
    // `previous`, so a stale entry is not read before it is overwritten.
    if (code == 256) {
      ++result.clears;
      width = 9;
      next = 258;
      afterClear = true;
      continue;
    }
    // There is no previous string yet, so the literal is output without making an entry.
    if (afterClear) {
      if (code > 255) {
        result.problem = "code after a clear code is no literal";
        return result;
      }
      result.decoded.push_back(static_cast<uint8_t>(code));
      previous = code;
      afterClear = false;
      continue;
    }
    // A code equal to `next` is allowed: it names the entry this very step is about to store.
    if (code > next) {
      result.problem = "code above the next entry";
      return result;
    }
    // Tested after the clear code and EndCode have been handled, so a full table may still be
    // followed by either of them.
    if (next >= 4096) {
      result.problem = "entry 4096 would be stored";
      return result;
    }
    // For AAA the codes are 256, 65, 258, 257. At 258 the entry does not exist yet, so the string
    // is the previous one, A, plus its own first byte: AA.
    Bytes s = code < next ? string(code) : string(previous);
    if (code == next) s.push_back(s.front());
    entries[static_cast<size_t>(next)] = {previous, s.front()};
    ++next;
    result.decoded.insert(result.decoded.end(), s.begin(), s.end());
    previous = code;
    // Storing entry 511 makes `next` 512, and the next code is read with 10 bits. Encoder and
    // decoder must switch at the same code or everything after it is misread. Width stops at 12.
    if (next >= (1 << width) && width < 12) ++width;
    if (width > result.widest) result.widest = width;
  }
  result.ok = true;
  return result;
}

// The standard fixes the output of mt19937 for a given seed, and plain remainder is used where a
// distribution's results could differ between libraries, so the data is the same everywhere.
Bytes Random(size_t n, int alphabet, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes data(n);
  for (auto& b : data) b = static_cast<uint8_t>(random() % static_cast<uint32_t>(alphabet));
  return data;
}

// Runs of random length and colour, like a picture with flat areas.
Bytes Runs(size_t n, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes data;
  // Runs are 1 to 90 bytes long and the last is cut short, so the result has exactly n bytes.
  while (data.size() < n) {
    const uint8_t v = static_cast<uint8_t>(random() % 200);
    const size_t len = 1 + random() % 90;
    for (size_t i = 0; i < len && data.size() < n; ++i) data.push_back(v);
  }
  return data;
}

// ABAB is sent as 256, 65, 66, 258, 257: five 9-bit codes, 45 bits, which fill six bytes.
TEST(LzwEncoder, WritesTheDecodersExampleStreams) {
  EXPECT_EQ(EncodeLzw(Bytes{'A', 'B', 'A', 'B'}), (Bytes{0x00, 0x83, 0x08, 0x11, 0x18, 0x10}));
  EXPECT_EQ(EncodeLzw(Bytes{'A', 'A', 'A'}), (Bytes{0x00, 0x83, 0x08, 0x0C, 0x08}));
}

TEST(LzwEncoder, RoundTripsThroughTheGamesDecoder) {
  // 64004 is 320 x 200 pixels and a 4-byte header. In the flat screen each string is one byte
  // longer than the last, so about 357 codes cover it; the table passes 512 entries but not 1,024,
  // and 10 bits suffice.
  const struct {
    const char* name;
    Bytes data;
    int minClears;  // the opening clear code counts
    int widest;     // the widest code the stream reaches
  } cases[] = {
      {"one byte", Bytes{0x7F}, 1, 9},
      {"flat screen", Bytes(64004, 0x33), 1, 10},
      {"every byte value", Random(64004, 256, 1), 10, 12},
      {"few colours", Random(64004, 3, 2), 2, 12},
      {"runs", Runs(64004, 3), 2, 12},
      {"longer than a screen", Random(64782, 256, 4), 10, 12},
  };
  // One decoder serves all the cases, so anything an earlier stream leaves behind in it must not
  // disturb the next.
  auto decoder = std::make_unique<LzwDecoder>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes stream = EncodeLzw(c.data);
    // The strict reading comes first, so a stream that breaks a rule is reported by its reason
    // before the game's decoder sees it.
    const StrictResult strict = StrictDecode(stream);
    ASSERT_TRUE(strict.ok) << strict.problem;
    EXPECT_EQ(strict.decoded, c.data);
    EXPECT_GE(strict.clears, c.minClears);
    EXPECT_EQ(strict.widest, c.widest);
    Bytes loaded = stream;
    loaded.insert(loaded.end(), {'*', 'E', 'O', 'F'});
    // 16 spare bytes, so output that is too long shows up as a wrong count.
    Bytes buffer(c.data.size() + 16, 0xEE);
    const PictureResult result = DecodePackedPicture(*decoder, loaded, buffer);
    ASSERT_EQ(result.decodedBytes, c.data.size());
    EXPECT_TRUE(std::equal(c.data.begin(), c.data.end(), buffer.begin()));
  }
}

TEST(LzwEncoder, PictureHasItsHeaderAndDecodesWellFormed) {
  const Bytes pixels = Runs(64000, 9);
  const Bytes stream = EncodePicture(pixels);
  auto decoder = std::make_unique<LzwDecoder>();
  Bytes buffer(64782);
  const PictureResult result = DecodePackedPicture(*decoder, stream, buffer);
  EXPECT_TRUE(result.wellFormed);
  ASSERT_EQ(result.decodedBytes, 64004u);
  // Width and height as 16-bit numbers, low byte first: 0140h is 320 and 00C8h is 200.
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 4), (Bytes{0x40, 0x01, 0xC8, 0x00}));
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), buffer.begin() + 4));
}

Bytes Unpacked(const Bytes& packed) {
  Bytes loaded = packed;
  loaded.insert(loaded.end(), {'*', 'E', 'O', 'F'});
  // A two-byte run gives at most 63 bytes, so 64 times the packed size is ample; the 16 leave room
  // for the marker when the input is empty.
  Bytes list(packed.size() * 64 + 16);
  const size_t n = UnpackImageList(loaded, list);
  return Bytes(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(n));
}

// The letters EOF in a row end the packed data, so they are tried at the start, at the end,
// doubled and overlapping with runs. Bytes from C0h up would read as run counts and need a run
// even when single; BFh is the highest that can stand alone.
TEST(RlePacker, UnpacksToTheSameBytes) {
  const struct {
    const char* name;
    Bytes data;
  } cases[] = {
      {"EOF at the start", Bytes{'E', 'O', 'F', 1, 2}},
      {"EOF at the end", Bytes{9, 'E', 'O', 'F'}},
      {"EEOF", Bytes{'E', 'E', 'O', 'F'}},
      {"EOFEOF", Bytes{'E', 'O', 'F', 'E', 'O', 'F'}},
      {"*EOF inside", Bytes{'*', 'E', 'O', 'F', '*', 'E', 'O', 'F', 7}},
      {"EO then F run", Bytes{'E', 'O', 'F', 'F', 'F'}},
      {"high literals", Bytes{0xC0, 0xFF, 0xC5, 0xBF, 0x00}},
      {"long runs", Bytes(200, 0x45)},
      {"run of 63 then 64",
       [] {
         // 63 is the longest run one count byte can hold, so the 64 bytes after it need a second
         // one.
         Bytes b(63, 1);
         b.insert(b.end(), 64, 2);
         return b;
       }()},
      {"random", Random(5000, 256, 5)},
      {"letters", Random(5000, 3, 6)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes packed = PackRle(c.data);
    Bytes expected = c.data;
    expected.push_back('*');  // the first byte of the marker the loader put behind the file
    EXPECT_EQ(Unpacked(packed), expected);
  }
  // "E" then "OF" is stored as the run C1h 45h.
  EXPECT_EQ(PackRle(Bytes{'E', 'O', 'F'}), (Bytes{0xC1, 'E', 'O', 'F'}));
  // "E" not followed by "OF" stays a literal.
  EXPECT_EQ(PackRle(Bytes{'E', 'O', 'G'}), (Bytes{'E', 'O', 'G'}));
}

TEST(ImageListWriter, WritesAndReadsImagesAndPaletteChunks) {
  Palette palette{};
  // Levels stay within 0 to 63, the 6-bit range of the palette.
  for (int i = 0; i < 768; ++i) palette[static_cast<size_t>(i)] = static_cast<uint8_t>(i % 64);
  std::vector<ListImage> images(3);
  // An image without a palette stands between two that have one. Its pixels spell EOF and the last
  // image's pixel is above C0h, so the packed form has to escape both.
  images[0] = {2, 2, {1, 2, 3, 4}, palette, {7, 8, 9}};
  images[1] = {3, 1, {'E', 'O', 'F'}, std::nullopt, {}};
  images[2] = {1, 1, {0xC7}, palette, {}};
  const Bytes list = WriteImageList(images);
  // Image 2's header lies behind image 1 and its 772-byte chunk.
  ASSERT_GT(list.size(), 780u);
  // Image 1 takes 4 header bytes and 4 pixels, its chunk 772 more, which puts the next width, 3,
  // at offset 780.
  EXPECT_EQ(list[780], 3);
  EXPECT_EQ(Bytes(list.begin() + 8, list.begin() + 12), (Bytes{'p', 'a', 'l', 't'}));
  EXPECT_EQ(list[12], palette[3]);  // the chunk starts with colour 1
  EXPECT_EQ(Bytes(list.end() - 4, list.end()), (Bytes{'*', 'E', 'O', 'F'}));

  // The plain list and the packed one must parse to the same images; writing them out again
  // compares every stored field at once.
  for (const Bytes& form : {list, Unpacked(WritePackedList(images))}) {
    std::vector<ListImage> back;
    std::string error;
    ASSERT_TRUE(ParseImageList(form, back, error)) << error;
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(WriteImageList(back), list);
  }

  std::vector<ListImage> back;
  std::string error;
  // Six bytes are the header and two of the four pixels it promises.
  Bytes cut(list.begin(), list.begin() + 6);
  EXPECT_FALSE(ParseImageList(cut, back, error));
  EXPECT_NE(error.find("runs past"), std::string::npos) << error;
  EXPECT_FALSE(ParseImageList(Bytes{'p', 'a', 'l', 't'}, back, error));
}

}  // namespace
}  // namespace zoks::tools
