// The LZW picture decoder: giflib's pictures, the stream's own corner cases, damaged streams,
// and the picture on the screen.
#include "gfx/Picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/headless/HeadlessPc.h"
#include "tests/GifVectors.h"
#include "tests/LzwReference.h"
#include "tests/LzwStreams.h"

namespace zoks {
namespace {

using lzwstreams::Code;
using lzwstreams::kClear;
using lzwstreams::kEnd;
using Bytes = std::vector<uint8_t>;

constexpr size_t kBufferBytes = 64782;  // the game's picture buffer

struct Decoded {
  Bytes bytes;
  PictureResult result;
};

Decoded Decode(const Bytes& packed, size_t capacity = kBufferBytes) {
  static LzwDecoder decoder;  // shared, as in the game: one decoder for every picture
  Bytes buffer(capacity, 0xEE);
  Decoded d;
  d.result = DecodePackedPicture(decoder, packed, buffer);
  EXPECT_LE(d.result.decodedBytes, capacity);
  d.bytes.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(
                                                      std::min(d.result.decodedBytes, capacity)));
  return d;
}

// Widths of the n-th code after a clear code (n from 1): 9 bits until entry 511 is stored,
// 10 until entry 1,023, 11 until entry 2,047, then 12. The code numbered n stores entry 256 + n.
int WidthOfCodeNumber(int n) {
  if (n <= 255) return 9;
  if (n <= 767) return 10;
  if (n <= 1791) return 11;
  return 12;
}

// Literal codes only, so every code stores one entry and none is used: the stream tests how
// the width grows. Returns the codes and the bytes they stand for.
std::vector<Code> LiteralRun(int count, Bytes& expected) {
  std::vector<Code> codes{{kClear, 9}};
  for (int n = 1; n <= count; ++n) {
    const auto b = static_cast<uint8_t>(n * 7);
    codes.push_back({b, WidthOfCodeNumber(n)});
    expected.push_back(b);
  }
  return codes;
}

// --- Pictures encoded by giflib ------------------------------------------------------------

struct GifCase {
  const char* name;
  Bytes picture;
  bool fillsDictionary = true;
};

void PrintTo(const GifCase& c, std::ostream* os) {
  *os << c.name;
}

class GiflibPictures : public ::testing::TestWithParam<GifCase> {};

TEST_P(GiflibPictures, DecodeToGiflibsPixels) {
  const Bytes& picture = GetParam().picture;
  const Bytes gif = gifvectors::EncodeGifRow(picture);
  const Bytes stream = gifvectors::LzwStreamOf(gif);
  const Bytes giflibPixels = gifvectors::DecodeGif(gif);
  ASSERT_EQ(giflibPixels, picture);
  const Decoded ours = Decode(stream);
  EXPECT_EQ(ours.bytes, giflibPixels);
  EXPECT_EQ(ours.result.wellFormed, picture.size() >= kPictureBytes);
  // The full-size pictures fill the dictionary: giflib's clear codes come in time for us.
  const auto plain = lzwreference::Decode(stream, kBufferBytes);
  EXPECT_EQ(plain.bytes, giflibPixels);
  if (GetParam().fillsDictionary) {
    EXPECT_GT(plain.clearCodes, 1);
    EXPECT_EQ(plain.maxWidth, 12);
  }
}

std::vector<GifCase> GifCases() {
  std::vector<GifCase> cases;
  cases.push_back({"ArtLike", gifvectors::ArtLikePicture(1)});
  cases.push_back({"ArtLikeOther", gifvectors::ArtLikePicture(7)});
  cases.push_back({"Noise", gifvectors::NoisePicture(2)});
  // One colour: long strings that each define themselves, and no clear code needed.
  cases.push_back({"OneColour", Bytes(kPictureBytes, 42), false});
  cases.push_back({"SmallNoise", gifvectors::NoisePicture(3, 1000), false});
  // Longer than the screen, still inside the buffer: every byte is kept.
  cases.push_back({"LongerThanScreen", gifvectors::NoisePicture(4, kBufferBytes)});
  Bytes stripes(kPictureBytes);
  for (size_t i = 0; i < stripes.size(); ++i) stripes[i] = static_cast<uint8_t>((i / 3) % 5);
  cases.push_back({"Stripes", stripes, false});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Pictures, GiflibPictures, ::testing::ValuesIn(GifCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The stream's own corner cases ---------------------------------------------------------

struct StreamCase {
  const char* name;
  Bytes packed;
  Bytes expected;
};

std::vector<StreamCase> StreamCases() {
  std::vector<StreamCase> cases;
  // Codes 256, 65, 66, 258, 257.
  cases.push_back({"SixBytes", {0x00, 0x83, 0x08, 0x11, 0x18, 0x10}, {0x41, 0x42, 0x41, 0x42}});
  // Codes 256, 65, 258, 257: 258 is read before it is defined.
  cases.push_back({"CodeNotYetDefined", {0x00, 0x83, 0x08, 0x0C, 0x08}, {0x41, 0x41, 0x41}});
  {
    // After entry 511 is stored the next code has 10 bits.
    Bytes expected;
    auto codes = LiteralRun(256, expected);
    codes.push_back({kEnd, 10});
    cases.push_back({"TenBitsAfterEntry511", lzwstreams::Pack(codes), expected});
  }
  {
    // After entry 2,047 the next code has 12 bits, and the width stops at 12 even when the
    // dictionary is full.
    Bytes expected;
    auto codes = LiteralRun(1792, expected);
    codes.push_back({kEnd, 12});
    cases.push_back({"TwelveBitsAfterEntry2047", lzwstreams::Pack(codes), expected});
  }
  {
    // A clear code in the middle: the very next code has 9 bits again, and the dictionary
    // starts over (258 is defined anew).
    Bytes expected;
    auto codes = LiteralRun(300, expected);
    codes.push_back({kClear, 10});
    codes.push_back({'A', 9});
    codes.push_back({'B', 9});
    codes.push_back({258, 9});
    codes.push_back({kEnd, 9});
    for (uint8_t b : {'A', 'B', 'A', 'B'}) expected.push_back(b);
    cases.push_back({"ClearInTheMiddle", lzwstreams::Pack(codes), expected});
  }
  return cases;
}

TEST(PictureStream, CornerCasesDecodeExactly) {
  for (const StreamCase& c : StreamCases()) {
    SCOPED_TRACE(c.name);
    const Decoded d = Decode(c.packed);
    EXPECT_EQ(d.bytes, c.expected);
    // Each ends with its end code but is shorter than a picture.
    EXPECT_FALSE(d.result.wellFormed);
  }
}

TEST(PictureStream, OurEncodersStreamsRoundTrip) {
  const Bytes picture = gifvectors::ArtLikePicture(5);
  for (int clearAt : {4095, 4096}) {
    SCOPED_TRACE(clearAt);
    const Decoded d = Decode(lzwstreams::Encode(picture, {.clearAt = clearAt}));
    EXPECT_EQ(d.bytes, picture);
    EXPECT_TRUE(d.result.wellFormed);
  }
}

// --- Damaged streams -----------------------------------------------------------------------

struct DamagedCase {
  const char* name;
  Bytes packed;
  size_t capacity;
  Bytes expected;  // exactly what must be decoded
};

std::vector<DamagedCase> DamagedCases() {
  const Bytes picture = gifvectors::ArtLikePicture(3);
  std::vector<DamagedCase> cases;
  cases.push_back({"Empty", {}, kBufferBytes, {}});
  // A missing file leaves only "*EOF": its first code, 298, names no string.
  cases.push_back({"OnlyEndMarker", {'*', 'E', 'O', 'F'}, kBufferBytes, {}});
  // Without the opening clear code the stream decodes as if it had one.
  cases.push_back({"NoOpeningClear", lzwstreams::Encode(picture, {.openingClear = false}),
                   kBufferBytes, picture});
  // The dictionary fills and no clear code comes: nothing more is stored, codes stay 12 bits.
  cases.push_back({"DictionaryFillsWithoutClear", lzwstreams::Encode(picture, {.clearAt = 0}),
                   kBufferBytes, picture});
  {
    const Code codes[] = {{kClear, 9}, {'A', 9}, {300, 9}, {'B', 9}, {kEnd, 9}};
    cases.push_back({"CodeAboveNextCode", lzwstreams::Pack(codes), kBufferBytes, {'A'}});
  }
  {
    const Code codes[] = {{kClear, 9}, {258, 9}, {'B', 9}, {kEnd, 9}};
    cases.push_back({"StringCodeAfterClear", lzwstreams::Pack(codes), kBufferBytes, {}});
  }
  {
    const Code codes[] = {{259, 9}, {'B', 9}, {kEnd, 9}};
    cases.push_back({"StringCodeFirst", lzwstreams::Pack(codes), kBufferBytes, {}});
  }
  {
    // A clear code and then the end: nothing decoded.
    const Code codes[] = {{kClear, 9}, {kEnd, 9}};
    cases.push_back({"ClearThenEnd", lzwstreams::Pack(codes), kBufferBytes, {}});
  }
  {
    // Twice the clear code, then a good stream.
    const Code codes[] = {{kClear, 9}, {kClear, 9}, {'A', 9}, {'B', 9}, {258, 9}, {kEnd, 9}};
    cases.push_back({"ClearTwice", lzwstreams::Pack(codes), kBufferBytes, {'A', 'B', 'A', 'B'}});
  }
  {
    // Bytes 'A', 'B' and the end code missing: the last byte's spare bits read as code 0, and
    // the stream stops at its end.
    const Code codes[] = {{kClear, 9}, {'A', 9}, {'B', 9}};
    cases.push_back({"NoEndCode", lzwstreams::Pack(codes), kBufferBytes, {'A', 'B', 0}});
  }
  {
    // More than the buffer holds: the buffer is filled and decoding stops.
    Bytes longer = gifvectors::NoisePicture(9, 70000);
    const Bytes kept(longer.begin(), longer.begin() + kBufferBytes);
    cases.push_back({"LongerThanBuffer", lzwstreams::Encode(longer), kBufferBytes, kept});
  }
  {
    // A buffer too small for the picture.
    const Bytes kept(picture.begin(), picture.begin() + 1000);
    cases.push_back({"SmallBuffer", lzwstreams::Encode(picture), 1000, kept});
  }
  return cases;
}

TEST(PictureStream, DamagedStreamsDecodeWhatMakesSense) {
  for (const DamagedCase& c : DamagedCases()) {
    SCOPED_TRACE(c.name);
    const Decoded d = Decode(c.packed, c.capacity);
    EXPECT_EQ(d.result.decodedBytes, c.expected.size());
    EXPECT_EQ(d.bytes, c.expected);
    EXPECT_FALSE(d.result.wellFormed);
  }
}

TEST(PictureStream, TruncatedStreamStopsAtItsEnd) {
  const Bytes picture = gifvectors::ArtLikePicture(4);
  const Bytes full = lzwstreams::Encode(picture);
  for (size_t keep : {full.size() / 2, full.size() - 1, size_t{1}, size_t{2}}) {
    SCOPED_TRACE(keep);
    const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(keep));
    const Decoded d = Decode(cut);
    EXPECT_FALSE(d.result.wellFormed);
    // Only the last string, whose code ran past the end, may differ from the picture.
    const size_t decoded = std::min(d.result.decodedBytes, picture.size());
    const size_t sure = decoded > 4096 ? decoded - 4096 : 0;
    EXPECT_TRUE(std::equal(d.bytes.begin(), d.bytes.begin() + static_cast<std::ptrdiff_t>(sure),
                           picture.begin()));
  }
}

TEST(PictureStream, GarbageTerminatesInsideTheBuffer) {
  for (uint64_t seed = 1; seed <= 200; ++seed) {
    Bytes garbage = gifvectors::NoisePicture(seed, 1 + seed * 97 % 5000);
    if (seed % 2) garbage[0] = 0, garbage[1] &= 0xFE, garbage[1] |= 1;  // opening clear code
    const Decoded d = Decode(garbage, 1 + seed * 331 % kBufferBytes);
    EXPECT_FALSE(d.result.wellFormed);
  }
  // A stream of zero bits is endless single bytes 0 until the data ends.
  const Decoded zeros = Decode(Bytes(20000, 0));
  EXPECT_GT(zeros.result.decodedBytes, 10000u);
  EXPECT_TRUE(
      std::all_of(zeros.bytes.begin(), zeros.bytes.end(), [](uint8_t b) { return b == 0; }));
}

// --- The fast decoder against the straightforward one ------------------------------------

// Streams of every kind: good ones from giflib and from our encoder, cut ones, ones with
// flipped bits, and garbage; each decoded into buffers of several sizes.
std::vector<Bytes> ComparisonStreams() {
  std::vector<Bytes> streams;
  std::vector<Bytes> good;
  for (uint64_t seed : {11, 12}) {
    good.push_back(
        gifvectors::LzwStreamOf(gifvectors::EncodeGifRow(gifvectors::ArtLikePicture(seed))));
  }
  good.push_back(gifvectors::LzwStreamOf(gifvectors::EncodeGifRow(gifvectors::NoisePicture(13))));
  const Bytes art = gifvectors::ArtLikePicture(14);
  good.push_back(lzwstreams::Encode(art, {.clearAt = 0}));
  good.push_back(lzwstreams::Encode(art, {.openingClear = false}));
  good.push_back(lzwstreams::Encode(art, {.endCode = false}));
  good.push_back(lzwstreams::Encode(Bytes(70000, 9)));
  streams.insert(streams.end(), good.begin(), good.end());
  gifvectors::Noise noise(99);
  for (const Bytes& g : good) {
    for (int cut = 0; cut < 12; ++cut) {
      const size_t keep = noise.Next() % g.size();
      streams.emplace_back(g.begin(), g.begin() + static_cast<std::ptrdiff_t>(keep));
    }
    for (int flips = 0; flips < 12; ++flips) {
      Bytes damaged = g;
      for (int k = 0; k <= flips % 3; ++k) {
        damaged[noise.Next() % damaged.size()] ^= static_cast<uint8_t>(1u << (noise.Next() % 8));
      }
      streams.push_back(damaged);
    }
  }
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    Bytes garbage = gifvectors::NoisePicture(seed, 1 + seed * 211 % 3000);
    garbage[0] = 0;  // mostly an opening clear code
    streams.push_back(garbage);
  }
  streams.push_back(Bytes(5000, 0));
  streams.push_back(Bytes(5000, 0xFF));
  return streams;
}

TEST(PictureStream, MatchesTheStraightforwardDecoder) {
  const std::vector<Bytes> streams = ComparisonStreams();
  for (size_t capacity : {size_t{0}, size_t{1}, size_t{7}, size_t{1000}, size_t{64003},
                          kPictureBytes, kBufferBytes}) {
    for (size_t i = 0; i < streams.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << "stream " << i << ", buffer " << capacity);
      const auto plain = lzwreference::Decode(streams[i], capacity);
      const Decoded fast = Decode(streams[i], capacity);
      ASSERT_EQ(fast.bytes, plain.bytes);
      ASSERT_EQ(fast.result.wellFormed, plain.wellFormed);
    }
  }
}

// --- On the screen -------------------------------------------------------------------------

class ShownPicture : public ::testing::Test {
 protected:
  ShownPicture() {
    pc.SetGraphicsMode();
    InitRowTable(screen, pc);
    std::fill(pc.VideoMemory(), pc.VideoMemory() + kScreenBytes, 0x77);
  }
  const uint8_t* Screen() const { return pc.VideoMemory(); }
  HeadlessPc pc;
  zoks::Screen screen;
  LzwDecoder decoder;
  Bytes buffer = Bytes(kBufferBytes);
};

TEST_F(ShownPicture, ExactPictureFillsTheScreenWithoutItsHeader) {
  Bytes picture = gifvectors::ArtLikePicture(2);
  std::fill(picture.begin(), picture.begin() + 4, 0xFF);  // no pixel of the art is 0xFF
  const PictureResult r =
      ShowPackedPicture(screen, pc, decoder, lzwstreams::Encode(picture), buffer);
  EXPECT_TRUE(r.wellFormed);
  EXPECT_EQ(r.decodedBytes, kPictureBytes);
  EXPECT_TRUE(std::equal(picture.begin() + 4, picture.end(), Screen()));
  EXPECT_TRUE(std::equal(picture.begin(), picture.end(), buffer.begin()));
  // The palette was faded out first: colours 1 to 190 are black.
  const auto& palette = pc.Palette();
  EXPECT_TRUE(
      std::all_of(palette.begin() + 3, palette.begin() + 573, [](uint8_t l) { return !l; }));
}

TEST_F(ShownPicture, DamagedPictureShowsWhatDecodedOnBlack) {
  const Bytes picture = gifvectors::ArtLikePicture(6);
  const Bytes full = lzwstreams::Encode(picture);
  const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(full.size() / 3));
  const PictureResult r = ShowPackedPicture(screen, pc, decoder, cut, buffer);
  ASSERT_GT(r.decodedBytes, 4u);
  const size_t shown = r.decodedBytes - 4;
  EXPECT_FALSE(r.wellFormed);
  EXPECT_TRUE(std::equal(buffer.begin() + 4,
                         buffer.begin() + 4 + static_cast<std::ptrdiff_t>(shown), Screen()));
  EXPECT_TRUE(std::all_of(Screen() + shown, Screen() + kScreenBytes, [](uint8_t p) { return !p; }));
}

TEST_F(ShownPicture, NothingDecodedLeavesTheScreenBlack) {
  for (const Bytes& packed : {Bytes{}, Bytes{'*', 'E', 'O', 'F'}, Bytes{0x00, 0x03}}) {
    std::fill(pc.VideoMemory(), pc.VideoMemory() + kScreenBytes, 0x77);
    const PictureResult r = ShowPackedPicture(screen, pc, decoder, packed, buffer);
    EXPECT_LE(r.decodedBytes, 4u);
    EXPECT_TRUE(std::all_of(Screen(), Screen() + kScreenBytes, [](uint8_t p) { return !p; }));
  }
}

}  // namespace
}  // namespace zoks
