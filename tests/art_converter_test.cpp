// The converter's import: a redrawn image arrives in its file, a palette edit arrives in its
// chunk, and a result that would not fit the game's buffer is refused unless forced.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "gfx/AssetFile.h"
#include "platform/DacLevels.h"
#include "platform/PngFile.h"
#include "tests/TestKit.h"
#include "tools/Art.h"
#include "tools/Converter.h"
#include "tools/Encoders.h"

namespace zoks::tools {
namespace {

namespace fs = std::filesystem;

// Each test gets its own scratch folder with a freshly built set of art files, so imports in one
// test cannot disturb another. The tests call the tool in process through Run and look at the
// result through Images, which unpacks and parses a file again.
class Converter : public ::testing::Test {
 protected:
  // A failed assertion in SetUp makes GoogleTest skip the test body, so no test runs on a
  // half-built folder.
  void SetUp() override { ASSERT_EQ(Run({"build", dir_.string()}), 0) << err_.str(); }

  int Run(const std::vector<std::string>& args) {
    // Both streams are emptied first, so a message printed after a check belongs to the latest run
    // alone.
    out_.str("");
    err_.str("");
    return RunArtTool(args, out_, err_);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  Bytes Read(const std::string& name) const { return test::ReadBytes(Path(name)); }
  std::vector<ListImage> Images(const std::string& name) const {
    Bytes loaded = Read(name);
    // The unpacker expects the end marker behind the file's bytes, so it is added to the copy in
    // memory.
    loaded.insert(loaded.end(), {'*', 'E', 'O', 'F'});
    Bytes list(1 << 17);
    // Cuts the 128 KiB work buffer down to the unpacked count and four bytes more, so the parser
    // is not given the unused rest.
    list.resize(UnpackImageList(loaded, list) + 4);
    std::vector<ListImage> images;
    std::string error;
    EXPECT_TRUE(ParseImageList(list, images, error)) << error;
    return images;
  }

  // Has to stay above dir_, since members are initialised in the order of their declaration and
  // dir_ is made from it.
  test::ScratchFolder scratch_{"art-converter"};
  fs::path dir_ = scratch_ / "data";
  std::ostringstream out_, err_;
};

// `--image` counts from 1 while the vector counts from 0, so image 4 is element 3.
TEST_F(Converter, ARedrawnZokArrivesInItsFile) {
  const std::string png = Path("zok.png");
  ASSERT_EQ(Run({"export", Path("Ball.pac"), png, "--image", "4"}), 0) << err_.str();
  IndexedPicture picture;
  std::string error;
  ASSERT_TRUE(ReadIndexedPng(png, picture, error)) << error;
  // Shown with the first level's palette from Pal.pat beside it.
  const std::vector<ListImage> before = Images("Ball.pac");
  EXPECT_EQ(picture.pixels, before[3].pixels);
  // Rows are 15 pixels wide, so this is row 7, column 7: index 112.
  picture.pixels[7 * 15 + 7] = 99;
  ASSERT_TRUE(WriteIndexedPng(png, picture, error)) << error;
  ASSERT_EQ(Run({"import", png, Path("Ball.pac"), "--image", "4"}), 0) << err_.str();
  const std::vector<ListImage> after = Images("Ball.pac");
  // Checked before indexing; an import must neither add nor drop images.
  ASSERT_EQ(after.size(), 5u);
  EXPECT_EQ(after[3].pixels[7 * 15 + 7], 99);
  for (int k : {0, 1, 2, 4})
    EXPECT_EQ(after[static_cast<size_t>(k)].pixels, before[static_cast<size_t>(k)].pixels);
}

// With `--palette-only` the colours come from the PNG and the pixels stay as they were.
TEST_F(Converter, APaletteEditArrivesInTheBoardsChunk) {
  const std::string png = Path("board.png");
  ASSERT_EQ(Run({"export", Path("Sboard.pac"), png}), 0) << err_.str();
  IndexedPicture picture;
  std::string error;
  ASSERT_TRUE(ReadIndexedPng(png, picture, error)) << error;
  // Three bytes per colour, so this is the first component of colour 120. The PNG holds 8-bit
  // levels and the game's file 6-bit ones, so 50 is scaled up here and must come back as exactly
  // 50.
  picture.palette[3 * 120] = Scale6To8(50);
  ASSERT_TRUE(WriteIndexedPng(png, picture, error)) << error;
  ASSERT_EQ(Run({"import", png, Path("Sboard.pac"), "--palette-only"}), 0) << err_.str();
  const std::vector<ListImage> board = Images("Sboard.pac");
  ASSERT_TRUE(board[0].palette);
  EXPECT_EQ((*board[0].palette)[3 * 120], 50);
  EXPECT_EQ(board[0].pixels, art::ScoreBoard().canvas.Pixels());
}

// Exit codes tell the cases apart: 1 for a result that does not fit, 2 for a picture of the wrong
// size.
TEST_F(Converter, RefusesWhatWouldNotFitTheGamesBuffers) {
  IndexedPicture big;
  big.width = 60;
  big.height = 60;
  // Values run from 16 to 165 and start over, so no two neighbours in the sequence are equal and
  // run-length packing cannot shrink the image.
  for (int i = 0; i < 3600; ++i) big.pixels.push_back(static_cast<uint8_t>(16 + i % 150));
  const std::string png = Path("big.png");
  std::string error;
  ASSERT_TRUE(WriteIndexedPng(png, big, error)) << error;
  const Bytes before = Read("Gscr.pac");
  EXPECT_EQ(Run({"import", png, Path("Gscr.pac")}), 1);
  EXPECT_NE(err_.str().find("not fit"), std::string::npos) << err_.str();
  // A refused import leaves the file byte for byte as it was.
  EXPECT_EQ(Read("Gscr.pac"), before);
  EXPECT_EQ(Run({"import", png, Path("Gscr.pac"), "--force"}), 0) << err_.str();
  EXPECT_EQ(Images("Gscr.pac")[0].pixels, big.pixels);
  // Forcing the import does not silence the check: `info` still reports the file, on the normal
  // output and with exit code 1.
  EXPECT_EQ(Run({"info", Path("Gscr.pac")}), 1);
  EXPECT_NE(out_.str().find("DOES NOT FIT"), std::string::npos) << out_.str();
  // A picture must be a whole screen.
  EXPECT_EQ(Run({"import", png, Path("Pic2.pac")}), 2);
  EXPECT_NE(err_.str().find("320 x 200"), std::string::npos) << err_.str();
}

}  // namespace
}  // namespace zoks::tools
