// Windows icon files: the directory, each bitmap's header, its pixels bottom row first in blue,
// green, red, alpha order, the padded mask, and the sizes a Windows icon cannot hold; and
// `zoks-art windows-icon` writing every size of the game's icon.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tests/TestKit.h"
#include "tools/Converter.h"
#include "tools/IcoFile.h"

namespace zoks::tools {
namespace {

uint32_t Get16(const std::vector<uint8_t>& b, size_t at) {
  return b.at(at) | b.at(at + 1) << 8;
}
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  return Get16(b, at) | Get16(b, at + 2) << 16;
}

// An icon whose every pixel tells its place: red x, green y, blue 7, alpha 200.
Icon Numbered(int size) {
  Icon icon{size, {}};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      icon.rgba.insert(icon.rgba.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7, 200});
  return icon;
}

TEST(IcoFile, DirectoryAndBitmapsOfEverySize) {
  const std::vector<Icon> icons{Numbered(3), Numbered(33), Numbered(256)};
  const std::vector<uint8_t> file = IcoFile(icons);
  ASSERT_GE(file.size(), 6u + 3 * 16);
  EXPECT_EQ(Get16(file, 0), 0u);
  EXPECT_EQ(Get16(file, 2), 1u);  // an icon
  EXPECT_EQ(Get16(file, 4), 3u);
  size_t expectedOffset = 6 + 3 * 16;
  for (size_t i = 0; i < icons.size(); ++i) {
    SCOPED_TRACE(icons[i].size);
    const size_t entry = 6 + 16 * i;
    const auto side = static_cast<uint32_t>(icons[i].size);
    EXPECT_EQ(file[entry], side == 256 ? 0 : side);  // 256 is written as 0
    EXPECT_EQ(file[entry + 1], side == 256 ? 0 : side);
    EXPECT_EQ(Get16(file, entry + 6), 32u);
    const uint32_t maskRow = (side + 31) / 32 * 4;
    const uint32_t bytes = 40 + side * side * 4 + maskRow * side;
    EXPECT_EQ(Get32(file, entry + 8), bytes);
    const uint32_t offset = Get32(file, entry + 12);
    EXPECT_EQ(offset, expectedOffset);
    expectedOffset += bytes;
    ASSERT_LE(size_t{offset} + bytes, file.size());
    EXPECT_EQ(Get32(file, offset), 40u);
    EXPECT_EQ(Get32(file, offset + 4), side);
    EXPECT_EQ(Get32(file, offset + 8), side * 2);  // the bitmap and the mask
    EXPECT_EQ(Get16(file, offset + 14), 32u);
    // The first stored row is the bottom one; each pixel blue, green, red, alpha.
    const size_t pixels = offset + 40;
    for (const uint32_t y : {0u, side - 1}) {
      const size_t stored = pixels + (side - 1 - y) * side * 4;
      const uint32_t x = side - 1;
      EXPECT_EQ(file[stored + x * 4], 7);
      EXPECT_EQ(file[stored + x * 4 + 1], static_cast<uint8_t>(y));
      EXPECT_EQ(file[stored + x * 4 + 2], static_cast<uint8_t>(x));
      EXPECT_EQ(file[stored + x * 4 + 3], 200);
    }
  }
  EXPECT_EQ(expectedOffset, file.size());
}

TEST(IcoFile, RefusesWhatAWindowsIconCannotHold) {
  EXPECT_THROW(IcoFile(std::vector<Icon>{Numbered(257)}), std::invalid_argument);
  Icon shortOfPixels = Numbered(4);
  shortOfPixels.rgba.pop_back();
  EXPECT_THROW(IcoFile(std::vector<Icon>{shortOfPixels}), std::invalid_argument);
}

TEST(IcoFile, WindowsIconCommandHoldsEverySizeOfTheGamesIcon) {
  test::ScratchFolder scratch;
  std::ostringstream out, err;
  const std::string data = (scratch.Path() / "data").string();
  ASSERT_EQ(RunArtTool({"build", data}, out, err), 0) << err.str();
  const std::string ico = (scratch.Path() / "zoks.ico").string();
  ASSERT_EQ(RunArtTool({"windows-icon", data, ico}, out, err), 0) << err.str();
  const std::vector<uint8_t> file = test::ReadBytes(ico);
  ASSERT_GE(file.size(), 6u);
  ASSERT_EQ(Get16(file, 4), std::size(kIcoSizes));
  for (size_t i = 0; i < std::size(kIcoSizes); ++i)
    EXPECT_EQ(file.at(6 + 16 * i), kIcoSizes[i] & 0xFF);
  EXPECT_EQ(RunArtTool({"windows-icon", (scratch.Path() / "none").string(), ico}, out, err), 2);
}

}  // namespace
}  // namespace zoks::tools
