// Damaged artwork files: each of the twelve missing, empty, cut in half, longer than its buffer
// or replaced by noise, under a whole game that must still end through the game's own way out.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "game/State.h"
#include "tests/BadInputRun.h"

namespace zoks::test {
namespace {

enum class Damage { Missing, Empty, Truncated, Oversized, Garbage };

struct ArtFile {
  const char* name;
  size_t capacity;  // of the buffer the game loads it into
  int level;        // the level whose game shows it (pictures 1 to 5), else 1
  const char* monitor;
  // What the game says of the damaged file beyond the two loader warnings (missing, oversized).
  const char* damagedWarning;
};

const ArtFile kFiles[] = {
    {"Pal.pat", capacity::kPaletteList, 1, "C", "Pal.pat does not hold six palettes"},
    {"Pic1.pac", capacity::kPackedPicture[0], 1, "C", "Pic1.pac is damaged"},
    {"Pic2.pac", capacity::kPackedPicture[1], 2, "C", "Pic2.pac is damaged"},
    {"Pic3.pac", capacity::kPackedPicture[2], 3, "C", "Pic3.pac is damaged"},
    {"Pic4.pac", capacity::kPackedPicture[3], 4, "C", "Pic4.pac is damaged"},
    {"Pic5.pac", capacity::kPackedPicture[4], 5, "C", "Pic5.pac is damaged"},
    {"Pic6.pac", capacity::kPackedPicture[5], 1, "C", "Pic6.pac is damaged"},
    {"Ball.pac", capacity::kWellBuffer, 1, "C", "Ball.pac does not hold five 15 x 15 zoks"},
    {"Ball26.pac", capacity::kWellBuffer, 1, "M", "Ball26.pac does not hold five 15 x 15 zoks"},
    {"Box.pac", capacity::kBoxPacked, 1, "C", "Box.pac does not hold the well's frame"},
    {"Gscr.pac", capacity::kPanelPacked, 1, "C", "Gscr.pac does not hold the panel"},
    {"Sboard.pac", capacity::kScoreBoardPacked, 1, "C",
     "Sboard.pac does not hold the score board with its palette"},
};

struct Case {
  ArtFile file;
  Damage damage;
};

std::string DamageName(Damage d) {
  switch (d) {
    case Damage::Missing:
      return "missing";
    case Damage::Empty:
      return "empty";
    case Damage::Truncated:
      return "truncated";
    case Damage::Oversized:
      return "oversized";
    case Damage::Garbage:
      return "garbage";
  }
  return "";
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (const ArtFile& file : kFiles) {
    for (Damage d :
         {Damage::Missing, Damage::Empty, Damage::Truncated, Damage::Oversized, Damage::Garbage}) {
      cases.push_back({file, d});
    }
  }
  return cases;
}

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.file.name << " " << DamageName(c.damage);
}

// Noise that is the same on every run.
Bytes Noise(size_t count, unsigned seed) {
  std::mt19937 random(seed);
  Bytes bytes(count);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random() & 0xFF);
  return bytes;
}

class BadArtwork : public ::testing::TestWithParam<Case> {};

TEST_P(BadArtwork, TheGameRunsToItsEndAndSavesTheScores) {
  const Case& c = GetParam();
  GameFolder folder;
  folder.CopyArtwork();
  const fs::path path = folder.data() / c.file.name;
  const Bytes good = ReadBytes(path);
  std::string expected;
  switch (c.damage) {
    case Damage::Missing:
      fs::remove(path);
      expected = "cannot read " + path.string() + "; the game goes on without it";
      break;
    case Damage::Empty:
      WriteBytes(path, {});
      expected = (folder.data() / c.file.damagedWarning).string();
      break;
    case Damage::Truncated:
      WriteBytes(path,
                 Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)));
      expected = (folder.data() / c.file.damagedWarning).string();
      break;
    case Damage::Oversized: {
      // The whole file and then a thousand bytes more than its buffer can hold.
      Bytes longer = good;
      const Bytes tail = Noise(c.file.capacity + 1000 - good.size(), 7);
      longer.insert(longer.end(), tail.begin(), tail.end());
      WriteBytes(path, longer);
      expected = path.string() + " is larger than the " + std::to_string(c.file.capacity - 4) +
                 " bytes it may hold; only its start is used";
      break;
    }
    case Damage::Garbage:
      WriteBytes(path, Noise(good.size(), static_cast<unsigned>(good.size())));
      expected = (folder.data() / c.file.damagedWarning).string();
      break;
  }
  folder.WriteKeys(PlayOneGame(c.file.level));
  const RunResult run = RunZoks(folder, {"--monitor", c.file.monitor});
  EXPECT_EQ(run.status, 0) << run.messages;
  EXPECT_TRUE(OnlyWarnings(run.messages)) << run.messages;
  EXPECT_NE(run.messages.find(expected), std::string::npos) << run.messages;
  // Ended through the game's own way out: the table was saved.
  ASSERT_TRUE(fs::exists(folder.score()));
  EXPECT_EQ(fs::file_size(folder.score()), kTableBytes);
}

// Without zoks nothing piles up in the well, so a game never ends by itself: left alone it is
// still running when the machine is switched off, and nothing has been saved.
TEST(BadArtworkZoks, WithoutZoksAGameNeverEndsByItself) {
  GameFolder folder;
  folder.CopyArtwork();
  fs::remove(folder.data() / "Ball.pac");
  folder.WriteKeys("3 Enter\n");
  const RunResult run = RunZoks(folder, {"--until", "300"});
  EXPECT_EQ(run.status, 124) << run.messages;
  EXPECT_EQ(fs::file_size(folder.score()), 0u);
}

INSTANTIATE_TEST_SUITE_P(EveryFile, BadArtwork, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name = info.param.file.name;
                           for (char& ch : name) {
                             if (ch == '.') ch = '_';
                           }
                           return name + "_" + DamageName(info.param.damage);
                         });

}  // namespace
}  // namespace zoks::test
