// The whole game end to end on the headless PC with the real artwork: start-up, the title, a
// game played until the well fills, a name typed on the score board, N, and Score.dat.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Keys.h"
#include "platform/headless/HeadlessPc.h"
#include "tests/TestKit.h"

namespace zoks {
namespace {

namespace fs = std::filesystem;

TEST(EndToEnd, AGamePlayedToAFullWellIsRankedAndSaved) {
  test::ScratchFolder folder("e2e");
  test::CopyArtwork(folder.Path());
  folder.Enter();

  // A table whose last places any game beats, and bytes after it that must survive the save.
  std::vector<uint8_t> file =
      test::Table({{9000, "Ada"}, {8000, "Grace"}, {7000, "Edsger"}, {-2, "Low"}, {-3, "Lower"}});
  for (size_t i = file.size(); i < 90; ++i) file.push_back(static_cast<uint8_t>(0xA0 + i));
  test::WriteBytes("Score.dat", file);

  HeadlessPc pc;
  pc.FixSeed(2024);
  std::ostringstream warnings;
  Zoks z(pc, warnings);
  auto key = [&pc](double seconds, KeyPress k) {
    pc.ScheduleKey(static_cast<int64_t>(seconds * 1e6), k);
  };
  // The question is answered by typing, then the title's first level is started.
  key(1.0, KeyForCharacter('c'));
  key(1.1, KeyForCharacter('\r'));
  key(3.0, KeyForCharacter('\r'));

  // Nothing is pressed during play, so the columns pile up in the middle until the well is
  // full. The last of the game-over fill's rising tones (6000 Hz) marks the end of the game; the
  // name is typed once the board stands, and N answers the question.
  bool gameOver = false;
  std::function<void(HeadlessPc&)> watch = [&](HeadlessPc& p) {
    const auto& requests = p.GetSpeaker().Requests();
    if (!requests.empty() && !requests.back().isMusic && requests.back().frequency == 6000) {
      gameOver = true;
      const double now = static_cast<double>(p.Now()) / 1e6;
      double t = now + 5.0;
      for (const char c : std::string("Zed"))
        key(t += 0.2, KeyForCharacter(static_cast<uint8_t>(c)));
      key(t += 0.2, KeyForCharacter('\r'));
      key(t + 4.0, KeyForCharacter('n'));
      return;
    }
    p.ScheduleAction(p.Now() + 100'000, watch);
  };
  pc.ScheduleAction(4'000'000, watch);
  const std::optional<int> status = test::RunUntil(z, pc, 600);
  const std::vector<uint8_t> saved = test::ReadBytes(folder / "Score.dat");

  ASSERT_TRUE(gameOver) << "the well never filled";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(warnings.str(), "");
  // Every game outscores -2, so the new entry takes the first place whose score it beats, and
  // the old 5th entry is gone.
  const int16_t score = z.game.score;
  ASSERT_GE(score, 0);
  const int place = score > 9000 ? 1 : score > 8000 ? 2 : score > 7000 ? 3 : 4;
  test::TableEntries table = {{9000, "Ada"}, {8000, "Grace"}, {7000, "Edsger"}, {-2, "Low"}};
  table.insert(table.begin() + (place - 1), {score, "Zed"});
  std::vector<uint8_t> expected = test::Table(table);
  expected.insert(expected.end(), file.begin() + test::kTableBytes, file.end());
  EXPECT_EQ(saved, expected);
}

}  // namespace
}  // namespace zoks
