// The attract mode: a recorded game played again as a demo gives the same game, call for call,
// and leaves the title's run as it was; the idle title starts one and a key ends it.
#include "game/Attract.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/Flow.h"
#include "platform/Keys.h"
#include "platform/PlayerFiles.h"
#include "platform/headless/HeadlessPc.h"
#include "tests/TestKit.h"

namespace zoks {
namespace {

namespace fs = std::filesystem;

// A headless PC that keeps what the game notes, as a recording PC writes it down.
class NotingPc : public HeadlessPc {
 public:
  void Note(std::string_view name, std::string_view value) override {
    notes.push_back({std::string(name), std::string(value)});
  }
  std::vector<ScriptNote> notes;
};

Folder ArtFolder(const fs::path& data) {
  std::string why;
  const std::optional<Folder> folder = Folder::Open(data.string(), why);
  if (!folder) throw std::runtime_error(why);
  return *folder;
}

// What the screen shows: video memory and palette.
struct Picture {
  std::vector<uint8_t> video;
  std::array<uint8_t, 768> palette{};
  bool operator==(const Picture&) const = default;
};
Picture PictureOf(const Pc& pc) {
  return {std::vector<uint8_t>(pc.VideoMemory(), pc.VideoMemory() + kScreenBytes), pc.Palette()};
}

// A game at level 3: the title's cursor moved, then columns moved and dropped until the well is
// full. Moments in simulated seconds from switch-on.
KeyScript GameKeys() {
  KeyScript script;
  auto at = [&](double s, KeyPress k) { script.keys.push_back({std::llround(s * 1e6), k}); };
  at(4.0, pckey::kRight);
  at(4.3, pckey::kRight);
  at(4.6, pckey::kEnter);
  const KeyPress moves[] = {pckey::kLeft, pckey::kRight, pckey::kUp, pckey::kLeft, pckey::kLeft};
  for (int i = 0; i < 40; ++i) {
    const double t = 7.0 + i * 1.1;
    at(t, moves[i % 5]);
    at(t + 0.3, pckey::kDown);
  }
  return script;
}

// The recording: the game played from switch-on, with its notes, and the screen at `lookAtUs`
// (if given).
struct Recorded {
  KeyScript script;
  std::optional<Picture> look;
};
Recorded Record(const fs::path& data, std::optional<int64_t> lookAtUs = std::nullopt) {
  Recorded r;
  r.script = GameKeys();
  NotingPc pc;
  pc.FixSeed(21);
  for (const ScriptedKey& k : r.script.keys) pc.ScheduleKey(k.atUs, k.key);
  if (lookAtUs) pc.ScheduleAction(*lookAtUs, [&r](HeadlessPc& p) { r.look = PictureOf(p); });
  std::ostringstream warnings;
  Zoks z(pc, warnings);
  z.run.artFolder = ArtFolder(data);
  z.run.scoreFile = FilePlace((data / "Score.dat").string());
  z.run.monitorAnswerGiven = true;
  z.run.monitorAnswer = "C";
  test::RunUntil(z, pc, 120);
  r.script.notes = pc.notes;
  r.script.notes.push_back({"plays", std::to_string(kPlayVersion)});
  return r;
}

// The title's run, somewhere in its life: artwork and table read, a best score, the sound off,
// level 2 chosen, a drop counter carried over, the random generator gone on.
struct TitleRun {
  explicit TitleRun(const fs::path& data) : z(pc, warnings) {
    pc.FixSeed(99);
    z.run.artFolder = ArtFolder(data);
    z.run.scoreFile = FilePlace((data / "Score.dat").string());
    z.run.monitorAnswerGiven = true;
    z.run.monitorAnswer = "C";
    StartUp(z);
    EXPECT_TRUE(LoadArtworkAndScores(z)) << warnings.str();
    z.run.bestScore = 4321;
    z.run.soundOn = -1;
    MoveCursorTo(z, 1);
    z.run.dropCounter = 77;
    for (int i = 0; i < 3; ++i) pc.Random();
    pc.Advance(12'345);
  }
  HeadlessPc pc;
  std::ostringstream warnings;
  Zoks z;
};

// Everything of the run a demo must leave as it was.
struct Kept {
  int bestScore, soundOn, level, cursorX, dropCounter, pendingEntry;
  bool scoresSaved;
  std::vector<std::pair<int, std::string>> table;
  Timeline timeline;
  int keysWaiting;
};
Kept KeptOf(const Zoks& z) {
  Kept k{z.run.bestScore,        z.run.soundOn,      z.game.level,      z.run.cursorX,
         z.run.dropCounter,      z.run.pendingEntry, z.run.scoresSaved, {},
         z.pc.CurrentTimeline(), z.pc.KeysWaiting()};
  for (const HighScoreEntry& e : z.run.highScores) k.table.emplace_back(e.score, e.name);
  return k;
}
void ExpectSame(const Kept& a, const Kept& b) {
  EXPECT_EQ(a.bestScore, b.bestScore);
  EXPECT_EQ(a.soundOn, b.soundOn);
  EXPECT_EQ(a.level, b.level);
  EXPECT_EQ(a.cursorX, b.cursorX);
  EXPECT_EQ(a.dropCounter, b.dropCounter);
  EXPECT_EQ(a.pendingEntry, b.pendingEntry);
  EXPECT_EQ(a.scoresSaved, b.scoresSaved);
  EXPECT_EQ(a.table, b.table);
  EXPECT_EQ(a.timeline.random, b.timeline.random);
  EXPECT_EQ(a.timeline.startSeconds, b.timeline.startSeconds);
  EXPECT_EQ(a.timeline.delayRemainderUs, b.timeline.delayRemainderUs);
  EXPECT_EQ(a.timeline.videoRemainderUs, b.timeline.videoRemainderUs);
  EXPECT_EQ(a.keysWaiting, b.keysWaiting);
}

struct DemoCase {
  const char* name;
  std::optional<double> playerKeyAfter;  // seconds into the demo; none: it plays to its end
};
void PrintTo(const DemoCase& c, std::ostream* os) {
  *os << c.name;
}

class Demo : public ::testing::TestWithParam<DemoCase> {};

TEST_P(Demo, PlaysTheRecordedGameAndLeavesTheTitlesRunAsItWas) {
  test::ScratchFolder data("attract");
  test::CopyArtwork(data.Path());
  const Recorded recorded = Record(data.Path());
  fs::remove(data.Path() / "Score.dat");
  zoks::Demo demo;
  std::string why;
  ASSERT_TRUE(DemoFromScript(recorded.script, demo, why)) << why;
  EXPECT_EQ(demo.start.level, 2);

  TitleRun title(data.Path());
  const std::vector<uint8_t> table = test::ReadBytes(data.Path() / "Score.dat");
  if (GetParam().playerKeyAfter)
    title.pc.ScheduleKey(title.pc.Now() + std::llround(*GetParam().playerKeyAfter * 1e6),
                         pckey::kSpace);
  const Kept before = KeptOf(title.z);
  const int64_t gameNow = title.pc.GameNow(), now = title.pc.Now();
  const DemoEnd end = PlayDemo(title.z, demo);
  ExpectSame(before, KeptOf(title.z));
  // The run's clock went on by the time the demo took, no more and no less.
  EXPECT_EQ(title.pc.GameNow() - gameNow, title.pc.Now() - now);
  EXPECT_FALSE(title.pc.PlayingScript());
  // Nothing saved.
  EXPECT_EQ(test::ReadBytes(data.Path() / "Score.dat"), table);
  EXPECT_EQ(title.warnings.str(), "");

  EXPECT_EQ(end.gameOver, !GetParam().playerKeyAfter);
  if (!GetParam().playerKeyAfter) {
    // The same game: the screen at the same moment of the recording, its colours and its
    // score on the panel.
    const Recorded again = Record(data.Path(), end.gameNowUs);
    ASSERT_TRUE(again.look);
    EXPECT_TRUE(PictureOf(title.pc) == *again.look) << "the demo's last screen differs";
  } else {
    // Given up at once: no more than the set-up of the game, the game over's fill and its words
    // after the key, hurried through unseen.
    EXPECT_LT(title.pc.Now() - now, std::llround((*GetParam().playerKeyAfter + 5.0) * 1e6));
  }
}

INSTANTIATE_TEST_SUITE_P(Ends, Demo,
                         ::testing::Values(DemoCase{"to_its_game_over", std::nullopt},
                                           DemoCase{"by_a_key_in_play", 8.0},
                                           DemoCase{"by_a_key_as_it_begins", 0.2}),
                         [](const auto& info) { return std::string(info.param.name); });

// The idle title: after the attract time a demo plays, a key ends it and the title is back;
// a title with the attract mode off, or a longer wait, shows no demo.
struct IdleCase {
  const char* name;
  int attractSeconds;
  bool demoAt35;
};
void PrintTo(const IdleCase& c, std::ostream* os) {
  *os << c.name;
}
class IdleTitle : public ::testing::TestWithParam<IdleCase> {};

TEST_P(IdleTitle, StartsADemoAfterItsTimeAndAKeyBringsTheTitleBack) {
  test::ScratchFolder data("attract");
  test::CopyArtwork(data.Path());
  const Recorded recorded = Record(data.Path());
  fs::remove(data.Path() / "Score.dat");
  {
    std::ofstream file(data.Path() / "Demo1.keys");
    for (const ScriptNote& n : recorded.script.notes) file << NoteLine(n.name, n.value);
    for (const ScriptedKey& k : recorded.script.keys)
      file << ScriptTime(k.atUs) << ' ' << KeyScriptName(k.key) << '\n';
  }
  HeadlessPc pc;
  pc.FixSeed(5);
  std::ostringstream warnings;
  Zoks z(pc, warnings);
  z.run.artFolder = ArtFolder(data.Path());
  z.run.scoreFile = FilePlace((data.Path() / "Score.dat").string());
  z.run.monitorAnswerGiven = true;
  z.run.monitorAnswer = "C";
  z.run.attractSeconds = GetParam().attractSeconds;
  std::optional<Picture> title, back;
  bool demoAt35 = false, demoAt50 = true;
  pc.ScheduleAction(10'000'000, [&](HeadlessPc& p) { title = PictureOf(p); });
  pc.ScheduleAction(35'000'000, [&](HeadlessPc& p) { demoAt35 = p.PlayingScript(); });
  pc.ScheduleKey(45'000'000, {'x', 0x2D});
  pc.ScheduleAction(50'000'000, [&](HeadlessPc& p) {
    demoAt50 = p.PlayingScript();
    back = PictureOf(p);
  });
  pc.ScheduleKey(52'000'000, pckey::kEsc);
  const std::optional<int> status = test::RunUntil(z, pc, 70);
  EXPECT_EQ(status, std::optional<int>(0)) << warnings.str();
  EXPECT_EQ(demoAt35, GetParam().demoAt35);
  EXPECT_FALSE(demoAt50);
  ASSERT_TRUE(title && back);
  EXPECT_TRUE(*title == *back) << "the title did not come back as it was";
  EXPECT_EQ(warnings.str(), "");
}

INSTANTIATE_TEST_SUITE_P(Waits, IdleTitle,
                         ::testing::Values(IdleCase{"thirty_seconds", 30, true},
                                           IdleCase{"never", 0, false},
                                           IdleCase{"a_minute", 60, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each demo shipped with the artwork, played on an idle title, gives the game its recording
// gives from switch-on: to its game over, and the same last screen (the well, the score).
class ShippedDemo : public ::testing::TestWithParam<int> {};

TEST_P(ShippedDemo, PlaysToItsGameOverAsItsRecordingDoes) {
  const fs::path file = fs::path(ZOKS_DATA_DIR) / ("Demo" + std::to_string(GetParam()) + ".keys");
  KeyScript script;
  std::string why;
  ASSERT_TRUE(LoadKeyScript(file.string(), script, why)) << why;
  ASSERT_TRUE(PlaysTheSame(script, why)) << why;
  zoks::Demo demo;
  ASSERT_TRUE(DemoFromScript(script, demo, why)) << why;
  test::ScratchFolder data("attract");
  test::CopyArtwork(data.Path());
  fs::copy_file(file, data.Path() / file.filename());
  TitleRun title(data.Path());
  EXPECT_EQ(LoadDemos(title.z).size(), 1u) << title.warnings.str();
  const DemoEnd end = PlayDemo(title.z, demo);
  ASSERT_TRUE(end.gameOver);
  EXPECT_GT(end.score, 1000) << "a demo game that plays poorly";

  // The recording from switch-on, as its golden run plays it, looked at when the demo ended.
  fs::remove(data.Path() / "Score.dat");
  HeadlessPc pc;
  const std::string* seed = script.Note("seed");
  ASSERT_TRUE(seed);
  pc.FixSeed(std::stoull(*seed));
  for (const ScriptedKey& k : script.keys) pc.ScheduleKey(k.atUs, k.key);
  std::optional<Picture> look;
  pc.ScheduleAction(end.gameNowUs, [&look](HeadlessPc& p) { look = PictureOf(p); });
  std::ostringstream warnings;
  Zoks z(pc, warnings);
  z.run.artFolder = ArtFolder(data.Path());
  z.run.scoreFile = FilePlace((data.Path() / "Score.dat").string());
  z.run.monitorAnswerGiven = true;
  z.run.monitorAnswer = "C";
  test::RunUntil(z, pc, static_cast<double>(end.gameNowUs) / 1e6 + 5);
  ASSERT_TRUE(look);
  EXPECT_TRUE(PictureOf(title.pc) == *look) << "the demo's last screen differs";
}

INSTANTIATE_TEST_SUITE_P(Demos, ShippedDemo, ::testing::Values(1, 2, 3),
                         [](const auto& info) { return "Demo" + std::to_string(info.param); });

}  // namespace
}  // namespace zoks
