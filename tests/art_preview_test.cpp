// zoks-art preview draws what the game draws: the score board of an imported file placed where
// the game places it, whatever its width, and the play screen's parts at the game's places.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "game/Flow.h"
#include "tests/TestKit.h"
#include "tests/scores_fixture.h"
#include "tools/Preview.h"

namespace zoks {
namespace {

using test::kBoardEdge;

// The smallest box holding every pixel of the colour, as left, top, right, bottom.
template <typename PixelAt>
std::array<int, 4> BoxOf(int colour, PixelAt at) {
  std::array<int, 4> box = {kScreenWidth, kScreenHeight, -1, -1};
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (at(x, y) != colour) continue;
      box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
    }
  }
  return box;
}

struct BoardSize {
  int w, h;
};
void PrintTo(const BoardSize& c, std::ostream* out) {
  *out << c.w << "x" << c.h;
}
class PreviewBoard : public ::testing::TestWithParam<BoardSize> {};

// An odd margin is halved the game's way (a half to the even neighbour): widths 317 and 301
// leave 3 and 19 pixels, which plain halving puts a pixel further left.
TEST_P(PreviewBoard, StandsWhereTheGameShowsIt) {
  const BoardSize c = GetParam();
  test::ScratchFolder folder("preview-board");
  const std::vector<uint8_t> packed = test::PackRuns(test::BoardList(c.w, c.h));
  test::WriteBytes(folder.Path() / "Sboard.pac", packed);
  IndexedPicture preview;
  std::string error;
  ASSERT_TRUE(tools::RenderPreview(folder.Path().string(), tools::PreviewScreen::Board, 0, false,
                                   preview, error))
      << error;

  test::ScoresFixture game;
  game.SetBoard(c.w, c.h);
  game.SetTable({0, 0, 0, 0, 0});
  game.Key("y", 2'000'000);  // play again, two seconds on
  ScoreBoard(game.z);
  const test::Frame shown = game.Snapshot();

  const auto inPreview = BoxOf(kBoardEdge, [&](int x, int y) {
    return int{preview.pixels[static_cast<size_t>(y * kScreenWidth + x)]};
  });
  const auto inGame = BoxOf(kBoardEdge, [&](int x, int y) { return test::Pixel(shown, x, y); });
  EXPECT_EQ(inPreview, inGame);
  EXPECT_EQ(inGame[2] - inGame[0] + 1, c.w);
}

INSTANTIATE_TEST_SUITE_P(Widths, PreviewBoard,
                         ::testing::Values(BoardSize{317, 181}, BoardSize{301, 181},
                                           BoardSize{299, 183}, BoardSize{320, 199}));

}  // namespace
}  // namespace zoks
