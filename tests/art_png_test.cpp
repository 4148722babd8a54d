// The PNG wrapper: exact round trips of palette pictures, low bit depths, and refusal of files
// that are not palette PNGs or are damaged.
#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/DacLevels.h"
#include "platform/PngFile.h"
#include "tests/TestKit.h"

namespace zoks {
namespace {

using test::ReadBytes;

// A file in the test's own scratch folder.
class PngFile : public ::testing::Test {
 protected:
  std::string TempPath(const std::string& name) const { return (scratch_ / name).string(); }
  test::ScratchFolder scratch_{"png"};
};

// Neighbouring pixels and rows differ, so a misplaced pixel or row shows up. 37 is odd, so 256
// pixels in a row run through every index once, and i / width shifts each new row: at width 3,
// pixel 3 gets 111 + 1 = 112. The palette falls by 7 per byte modulo 256 (255, 248, 241 for colour
// 0), so the three channels of a colour always differ.
IndexedPicture Pattern(int width, int height) {
  IndexedPicture picture;
  picture.width = width;
  picture.height = height;
  for (int i = 0; i < width * height; ++i) {
    picture.pixels.push_back(static_cast<uint8_t>((i * 37 + i / width) & 0xFF));
  }
  for (int i = 0; i < 768; ++i) picture.palette[i] = static_cast<uint8_t>(255 - (i * 7) % 256);
  return picture;
}

TEST_F(PngFile, IndexedRoundTripKeepsEveryIndexAndPaletteEntry) {
  // From a single pixel to more rows than a byte can count. At 320 x 200 the first row alone uses
  // all 256 indices.
  const struct { int width, height; } sizes[] = {{1, 1}, {320, 200}, {15, 15}, {3, 257}};
  for (const auto& size : sizes) {
    const IndexedPicture picture = Pattern(size.width, size.height);
    const std::string path = TempPath("round.png");
    std::string error;
    ASSERT_TRUE(WriteIndexedPng(path, picture, error)) << error;
    IndexedPicture back;
    ASSERT_TRUE(ReadIndexedPng(path, back, error)) << error;
    EXPECT_EQ(back.width, size.width);
    EXPECT_EQ(back.height, size.height);
    EXPECT_EQ(back.pixels, picture.pixels);
    EXPECT_EQ(back.palette, picture.palette);
    // The writer is deterministic: the same picture gives the same file.
    const std::vector<uint8_t> first = ReadBytes(path);
    // This writes over the same path, so the bytes of the first file have to be in memory before
    // it.
    ASSERT_TRUE(WriteIndexedPng(path, picture, error)) << error;
    EXPECT_EQ(ReadBytes(path), first);
  }
}

// Writes a palette PNG of the given bit depth with libpng directly, as a paint program might.
bool WriteLowDepth(const std::string& path, int bitDepth, int width, int height,
                   const std::vector<uint8_t>& indices, int paletteSize) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  // With no error handlers given, libpng reports a failure by jumping to the setjmp below.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_color> palette(static_cast<size_t>(paletteSize));
  for (int i = 0; i < paletteSize; ++i) {
    // Red is ten times the index, which fits a byte up to index 25; the low-depth test computes
    // its expected colour from this.
    palette[static_cast<size_t>(i)] = {static_cast<png_byte>(i * 10), 0, static_cast<png_byte>(i)};
  }
  std::vector<uint8_t> row(static_cast<size_t>(width));
  // A libpng error in any later call lands here. Both vectors are built before this point, so the
  // jump passes over no destructor.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
               bitDepth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette.data(), paletteSize);
  png_write_info(png, info);
  // Rows are handed over with one byte per pixel, and libpng packs them to the bit depth. Without
  // this it would take the bytes as already packed.
  png_set_packing(png);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      row[static_cast<size_t>(x)] = indices[static_cast<size_t>(y * width + x)];
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes the last buffered bytes, so a failure here also means an incomplete file.
  return std::fclose(file) == 0;
}

TEST_F(PngFile, LowBitDepthsReadAsTheirIndices) {
  for (int depth : {1, 2, 4}) {
    const int colours = 1 << depth;
    // At 13 pixels a row ends inside a byte at each depth: 13, 26 or 52 bits, leaving 3, 6 or 4
    // bits of padding that must not be read as pixels.
    const int width = 13, height = 5;
    std::vector<uint8_t> indices;
    for (int i = 0; i < width * height; ++i)
      indices.push_back(static_cast<uint8_t>((i * 5) % colours));
    const std::string path = TempPath("depth.png");
    ASSERT_TRUE(WriteLowDepth(path, depth, width, height, indices, colours));
    IndexedPicture picture;
    std::string error;
    ASSERT_TRUE(ReadIndexedPng(path, picture, error)) << error;
    EXPECT_EQ(picture.pixels, indices) << "bit depth " << depth;
    // The last listed colour's red: at depth 4 that is palette[45], 15 * 10 = 150.
    EXPECT_EQ(picture.palette[3 * (colours - 1)], (colours - 1) * 10);
    // Entries the file does not list are black.
    EXPECT_EQ(picture.palette[3 * 255], 0);
  }
}

TEST_F(PngFile, RefusesOtherColourTypesAndDamagedFiles) {
  const std::string rgbPath = TempPath("rgb.png");
  std::string error;
  ASSERT_TRUE(WriteRgbPng(rgbPath, 4, 2, std::vector<uint8_t>(4 * 2 * 3, 200), error)) << error;
  IndexedPicture picture;
  EXPECT_FALSE(ReadIndexedPng(rgbPath, picture, error));
  EXPECT_NE(error.find("not a palette PNG"), std::string::npos) << error;

  const std::string goodPath = TempPath("good.png");
  ASSERT_TRUE(WriteIndexedPng(goodPath, Pattern(40, 30), error)) << error;
  const std::vector<uint8_t> good = ReadBytes(goodPath);
  // Every cut of the file and a flipped byte at many places: a refusal or a picture, never a
  // crash (the sanitizer build watches the reads).
  for (size_t cut = 0; cut < good.size(); cut += 7) {
    std::vector<uint8_t> bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_FALSE(ReadIndexedPngFromMemory(bytes, picture, error)) << "cut at " << cut;
    EXPECT_FALSE(error.empty());
  }
  // Starts after the 8-byte PNG signature, so the damage falls in the chunks. The XOR with a
  // nonzero value changes the byte every time.
  for (size_t at = 8; at < good.size(); at += 3) {
    std::vector<uint8_t> bytes = good;
    bytes[at] ^= 0x5A;
    // A new picture each round, so the size check can't pass on pixels left by an earlier read.
    IndexedPicture any;
    if (ReadIndexedPngFromMemory(bytes, any, error)) {
      EXPECT_EQ(any.pixels.size(), static_cast<size_t>(any.width) * any.height);
    }
  }
  EXPECT_FALSE(ReadIndexedPng(TempPath("missing.png"), picture, error));
  EXPECT_NE(error.find("cannot open"), std::string::npos);
}

TEST_F(PngFile, RefusesPicturesBeyondTheSizeLimit) {
  // A valid header that claims 5000 x 1 pixels.
  IndexedPicture wide;
  wide.width = kMaxPngSide + 1;
  wide.height = 1;
  wide.pixels.assign(static_cast<size_t>(wide.width), 0);
  std::string error;
  EXPECT_FALSE(WriteIndexedPng(TempPath("wide.png"), wide, error));
  const std::string path = TempPath("wide_raw.png");
  // The project's own writer refuses this width, so the helper makes the file that puts the
  // reader's limit to the test. Index 0 lies within the 4 colours, leaving the width as the reason
  // to refuse.
  ASSERT_TRUE(WriteLowDepth(path, 8, kMaxPngSide + 1, 1,
                            std::vector<uint8_t>(static_cast<size_t>(kMaxPngSide + 1), 0), 4));
  IndexedPicture picture;
  EXPECT_FALSE(ReadIndexedPng(path, picture, error));
}

TEST_F(PngFile, LevelScalingRoundsAndInverts) {
  EXPECT_EQ(Scale6To8(0), 0);
  EXPECT_EQ(Scale6To8(63), 255);
  EXPECT_EQ(Scale6To8(42), 170);
  EXPECT_EQ(Scale6To8(21), 85);
  // All 64 levels must survive the trip to 8 bits and back, and each must come out brighter than
  // the one before, so no two levels merge.
  for (int v = 0; v < 64; ++v) {
    EXPECT_EQ(Scale8To6(Scale6To8(static_cast<uint8_t>(v))), v);
    if (v > 0) {
      EXPECT_GT(Scale6To8(static_cast<uint8_t>(v)), Scale6To8(static_cast<uint8_t>(v - 1)));
    }
  }
}

}  // namespace
}  // namespace zoks
