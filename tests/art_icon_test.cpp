// The game's icon, drawn by `zoks-art icon` from the built zoks: every installed size, with the
// line of three zoks of one colour in the zoks' own colours and nothing drawn in the empty cells;
// and the files and sizes it refuses.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/Art.h"
#include "tools/Converter.h"

namespace zoks::tools {
namespace {

namespace fs = std::filesystem;

struct Rgba {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  const uint8_t* At(int x, int y) const {
    return pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4;
  }
};

// Any PNG as 8-bit RGBA, through libpng's own conversion; the file's own colour type is given too.
bool ReadRgba(const std::string& path, Rgba& picture, int& colourType) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  colourType = (image.format & PNG_FORMAT_FLAG_ALPHA) ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB;
  image.format = PNG_FORMAT_RGBA;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.pixels.assign(PNG_IMAGE_SIZE(image), 0);
  return png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr) != 0;
}

class IconCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = (fs::temp_directory_path() / "zoks-icon-XXXXXX").string();
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    dir_ = name;
    ASSERT_EQ(Run({"build", (dir_ / "data").string()}), 0) << err_.str();
  }
  void TearDown() override { fs::remove_all(dir_); }
  int Run(const std::vector<std::string>& args) {
    err_.str("");
    return RunArtTool(args, out_, err_);
  }
  fs::path dir_;
  std::ostringstream out_, err_;
};

// The 8-bit colour of a zok's middle pixel, as the title's palette shows it.
std::array<int, 3> ZokColour(int k) {
  const Canvas zok = art::ColourZok(k);
  const int c = zok.Get(7, 7);
  const Palette palette = art::BasePalette();
  std::array<int, 3> rgb{};
  for (size_t i = 0; i < 3; ++i) rgb[i] = (palette[static_cast<size_t>(c) * 3 + i] * 255 + 31) / 63;
  return rgb;
}

TEST_F(IconCommand, DrawsEverySizeFromTheZoks) {
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
    SCOPED_TRACE(testing::Message() << size << " x " << size);
    const std::string png = (dir_ / "icon.png").string();
    ASSERT_EQ(Run({"icon", (dir_ / "data").string(), std::to_string(size), png}), 0) << err_.str();
    Rgba icon;
    int colourType = 0;
    ASSERT_TRUE(ReadRgba(png, icon, colourType));
    EXPECT_EQ(colourType, PNG_COLOR_TYPE_RGBA);
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    // The middle of cell (column, row) of the 3 x 3 pile.
    auto cell = [&](int col, int row) {
      return icon.At((col * 2 + 1) * size / 6, (row * 2 + 1) * size / 6);
    };
    // The empty cells draw nothing; the line of three (bottom left to top right) is one colour,
    // zok 1's, and the zok beside it another.
    EXPECT_EQ(cell(0, 0)[3], 0);
    EXPECT_EQ(cell(1, 0)[3], 0);
    const std::array<int, 3> line = ZokColour(1);
    const std::array<int, 3> beside = ZokColour(3);
    ASSERT_NE(beside, line);
    // How far a pixel is from a colour, the largest of the channels' differences. An icon pixel
    // averages the zok's pixels it covers, which near the middle are close to the middle one.
    auto distance = [](const uint8_t* p, const std::array<int, 3>& rgb) {
      int d = 0;
      for (size_t i = 0; i < 3; ++i) d = std::max(d, std::abs(p[i] - rgb[i]));
      return d;
    };
    for (const auto& [col, row] : {std::pair{0, 2}, std::pair{1, 1}, std::pair{2, 0}}) {
      SCOPED_TRACE(testing::Message() << "cell " << col << ", " << row);
      const uint8_t* p = cell(col, row);
      EXPECT_EQ(p[3], 255);
      EXPECT_LE(distance(p, line), 48);
    }
    EXPECT_LT(distance(cell(0, 1), beside), distance(cell(0, 1), line));
  }
}

TEST_F(IconCommand, RefusesWhatItCannotDraw) {
  const std::string data = (dir_ / "data").string();
  const std::string png = (dir_ / "icon.png").string();
  fs::create_directories(dir_ / "empty");
  fs::create_directories(dir_ / "garbage");
  fs::copy_file(dir_ / "data" / "Pal.pat", dir_ / "garbage" / "Pal.pat");
  std::ofstream(dir_ / "garbage" / "Ball.pac", std::ios::binary) << "not zoks at all";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"icon", data, "15", png}, "an icon is 16 to 512 pixels wide, not 15"},
      {{"icon", data, "513", png}, "an icon is 16 to 512 pixels wide, not 513"},
      {{"icon", data, "big", png}, "icon SIZE needs a number from 1, not \"big\""},
      {{"icon", data, "16"}, "icon takes 3 file names"},
      {{"icon", (dir_ / "empty").string(), "16", png},
       "cannot open " + (dir_ / "empty" / "Ball.pac").string()},
      {{"icon", (dir_ / "garbage").string(), "16", png},
       "the zok file does not hold five 15 x 15 zoks"},
      {{"icon", data, "16", (dir_ / "no" / "such" / "icon.png").string()}, "icon.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(Run(c.args), 2);
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
  }
  EXPECT_FALSE(fs::exists(png));
}

}  // namespace
}  // namespace zoks::tools
