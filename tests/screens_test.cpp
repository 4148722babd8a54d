// The screens from start-up to the end, driven on the headless PC with the real artwork: the
// monitor question, the level cursor, the help pages, and leaving with the table saved.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/Flow.h"
#include "platform/Keys.h"
#include "platform/headless/HeadlessPc.h"
#include "tests/TestKit.h"

namespace zoks {
namespace {

namespace fs = std::filesystem;

using test::ReadBytes;
using test::RunUntil;

// A fresh copy of the built data folder as the current directory, for one test.
class InDataFolder : public ::testing::Test {
 protected:
  // Runs before each test, so the files a test removes or overwrites by bare name, such as
  // Score.dat, are its own copies and no other test sees the change.
  void SetUp() override {
    test::CopyArtwork(folder_.Path());
    folder_.Enter();
  }

  // Types the keys at one-second steps from `fromSeconds` on.
  void Type(double fromSeconds, std::initializer_list<KeyPress> keys) {
    double t = fromSeconds;
    for (const KeyPress& k : keys) {
      pc_.ScheduleKey(static_cast<int64_t>(t * 1e6), k);
      t += 1.0;
    }
  }
  // The result is dereferenced unchecked, so the name must be one KeyFromName knows.
  static KeyPress Named(const char* name) { return *KeyFromName(name); }
  static KeyPress Char(char c) { return KeyForCharacter(static_cast<uint8_t>(c)); }

  // Declared first and therefore destroyed last, after the PC and the warnings.
  test::ScratchFolder folder_{"screens"};
  HeadlessPc pc_;
  std::ostringstream warnings_;
};

TEST_F(InDataFolder, MonitorAnswerChoosesTheZoks) {
  struct Case {
    std::string typed;
    const char* file;
  };
  // Only a lone m, in either case, selects Ball26.pac. A longer word, a leading space or an empty
  // answer falls to Ball.pac.
  const Case cases[] = {{"m", "Ball26.pac"}, {"M", "Ball26.pac"}, {"Mono", "Ball.pac"},
                        {"C", "Ball.pac"},   {"", "Ball.pac"},    {" m", "Ball.pac"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("answer '" + c.typed + "'");
    HeadlessPc pc;
    int64_t t = 100'000;
    // The time is advanced before it is used: "m" arrives at 150,000 microseconds and its Enter at
    // 200,000. With an empty answer the loop does nothing and Enter comes at 150,000.
    for (const char ch : c.typed) pc.ScheduleKey(t += 50'000, Char(ch));
    pc.ScheduleKey(t + 50'000, Named("Enter"));
    Zoks z(pc, warnings_);
    StartUp(z);
    EXPECT_EQ(pc.Mode(), DisplayMode::Graphics);
    ASSERT_TRUE(LoadArtworkAndScores(z));
    const std::vector<uint8_t> file = ReadBytes(c.file);
    // An empty file would match any buffer below, so a failed read has to stop the test here.
    ASSERT_FALSE(file.empty());
    // Compares as many bytes as the file has; whatever the buffer holds after them is not looked
    // at.
    EXPECT_TRUE(std::equal(file.begin(), file.end(), z.run.buffers.wellBuffer.begin()));
    // The question was asked where the player expects it, and the answer echoed after it.
    const auto& cells = pc.TextCells();
    // Row 12 counted from 1 is cells 880 to 959. The cells are still readable although the mode is
    // graphics by now.
    const std::string row12(cells.begin() + 11 * 80, cells.begin() + 12 * 80);
    // The question is 36 characters long, filling columns 20 to 55, so the echoed answer starts at
    // column 56.
    EXPECT_EQ(row12.substr(20, 36), "Color monitor or Mono monitor (C/M)?");
    EXPECT_EQ(row12.substr(56, c.typed.size()), c.typed);
  }
}

TEST_F(InDataFolder, StartUpLeavesABlackScreenAndTheCursorImage) {
  Zoks z(pc_, warnings_);
  z.run.monitorAnswerGiven = true;
  z.run.monitorAnswer = "C";
  StartUp(z);
  EXPECT_TRUE(std::all_of(pc_.VideoMemory(), pc_.VideoMemory() + kScreenBytes,
                          [](uint8_t p) { return p == 0; }));
  const std::optional<ImageView> cursor = FindImage(1, View(z.run.buffers.cursorImage));
  ASSERT_TRUE(cursor);
  EXPECT_EQ(cursor->width, 24);
  EXPECT_EQ(cursor->height, 24);
  EXPECT_EQ(z.run.helpLines[0], "");
  EXPECT_EQ(z.run.helpLines[23][2], '\x1B');
  EXPECT_EQ(z.run.helpLines[24][2], '\x1A');
  EXPECT_EQ(z.run.helpLines[25][2], '\x19');
  EXPECT_EQ(z.column.columnColours[0], 0);
  EXPECT_EQ(z.game.nextColours[0], 0);
}

TEST_F(InDataFolder, CursorMovesAndWraps) {
  struct Case {
    const char* name;
    std::vector<KeyPress> keys;
    int level;
  };
  // Levels count from 0 here while the case names count from 1: "left wraps to 5" expects 4. The
  // keys 6, 6, 6, 4 go through 1, 2, 3 and back to 2.
  const Case cases[] = {
      {"no key", {}, 0},
      {"right twice", {Named("Right"), Named("Right")}, 2},
      {"left wraps to 5", {Named("Left")}, 4},
      {"right from 5 wraps to 1", {Named("Left"), Named("Right")}, 0},
      {"4 and 6 like the arrows", {Char('6'), Char('6'), Char('6'), Char('4')}, 2},
      {"keypad 6", {Named("KP6")}, 1},
      {"other keys change nothing",
       {Char('x'), Named("Up"), Named("Down"), Named("F2"), Char('8')},
       0},
  };
  // The title without its cursor, the same for every case once the cursor is taken away at
  // the place where the level says it is: a cursor left behind anywhere would show.
  std::vector<uint8_t> bareTitle;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessPc pc;
    Zoks z(pc, warnings_);
    z.run.monitorAnswerGiven = true;
    z.run.monitorAnswer = "C";
    double t = 3;
    // The first key falls at 3.5 seconds and the others follow half a second apart. The run then
    // stops one second after the last key, or at 4 seconds when there is none.
    for (const KeyPress& k : c.keys) pc.ScheduleKey(static_cast<int64_t>((t += 0.5) * 1e6), k);
    const std::optional<int> status = RunUntil(z, pc, t + 1);
    ASSERT_FALSE(status) << "the program ended by itself";
    EXPECT_EQ(z.game.level, c.level);
    EXPECT_EQ(z.run.cursorX, 99 + 24 * c.level);
    // Drawing by XOR a second time at the same place cancels the first, which leaves the title
    // bare. For level 2 that place is x = 99 + 48 = 147.
    XorImage(z.screen, 1, z.run.cursorX, 119, View(z.run.buffers.cursorImage));
    const std::vector<uint8_t> bare(pc.VideoMemory(), pc.VideoMemory() + kScreenBytes);
    // The first case supplies the reference picture, and the later ones are compared with it.
    if (bareTitle.empty()) {
      bareTitle = bare;
    } else {
      EXPECT_EQ(bare, bareTitle);
    }
  }
}

TEST_F(InDataFolder, HelpTurnsPagesAndPutsTheTitleBack) {
  Zoks z(pc_, warnings_);
  z.run.monitorAnswerGiven = true;
  z.run.monitorAnswer = "C";
  std::vector<uint8_t> title, page1, page2, page1Again, restored;
  // The copy is made when the scheduled action runs, not when it is scheduled. The vector is held
  // by reference and must outlive the run.
  auto grab = [](std::vector<uint8_t>& into) {
    return [&into](HeadlessPc& p) { into.assign(p.VideoMemory(), p.VideoMemory() + kScreenBytes); };
  };
  // Moves the cursor off its starting place first, so that the restored title has to show it at
  // level 1 and the last Right has to lead to level 2.
  pc_.ScheduleKey(3'000'000, Named("Right"));
  pc_.ScheduleAction(3'500'000, grab(title));
  pc_.ScheduleKey(4'000'000, Named("F1"));
  pc_.ScheduleAction(4'500'000, grab(page1));
  pc_.ScheduleKey(5'000'000, Char('p'));  // P on page 1 is ignored
  pc_.ScheduleKey(6'000'000, Char('n'));
  pc_.ScheduleAction(6'500'000, grab(page2));
  pc_.ScheduleKey(7'000'000, Char('N'));  // N on page 2 is ignored
  pc_.ScheduleKey(8'000'000, Char('P'));
  pc_.ScheduleAction(8'500'000, grab(page1Again));
  // Turns to page 2 again, so that Esc leaves help from there and not from the first page.
  pc_.ScheduleKey(9'000'000, Char('N'));
  pc_.ScheduleKey(10'000'000, Named("Esc"));
  pc_.ScheduleAction(10'500'000, grab(restored));
  pc_.ScheduleKey(11'000'000, Named("Right"));  // the level select goes on
  const std::optional<int> status = RunUntil(z, pc_, 12);
  ASSERT_FALSE(status) << "the program ended by itself";
  // Had the grabs never run, empty vectors would compare equal further down.
  ASSERT_FALSE(title.empty());
  EXPECT_NE(page1, title);
  EXPECT_NE(page2, page1);
  EXPECT_EQ(page1Again, page1);
  EXPECT_EQ(restored, title);
  EXPECT_EQ(z.game.level, 2);
  // The help panel is colour 1 inside its frame on both pages.
  EXPECT_EQ(page1[static_cast<size_t>(100 * 320 + 300)], 1);
  // Row 100, column 300 of a screen 320 pixels wide, which is offset 32,300.
  EXPECT_EQ(page2[static_cast<size_t>(100 * 320 + 300)], 1);
}

TEST_F(InDataFolder, EscOnTheTitleSavesAndEnds) {
  Zoks z(pc_, warnings_);
  z.run.monitorAnswerGiven = true;
  z.run.monitorAnswer = "C";
  pc_.ScheduleKey(3'000'000, Named("Esc"));
  // Sixty seconds is only a limit; the expected status 0 means the program ended by itself before
  // it.
  const std::optional<int> status = RunUntil(z, pc_, 60);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(pc_.Mode(), DisplayMode::Text);
  EXPECT_EQ(ReadBytes("Score.dat"), test::Bytes(test::kTableBytes, 0));
}

TEST_F(InDataFolder, SavingKeepsWhatFollowsTheTable) {
  std::vector<uint8_t> file(100);
  // Multiplying by 7 modulo 256 gives 100 different values, so a byte lost, moved or cleared by
  // the save would show.
  for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i * 7 + 1);
  test::WriteBytes("Score.dat", file);
  Zoks z(pc_, warnings_);
  z.run.monitorAnswerGiven = true;
  z.run.monitorAnswer = "C";
  pc_.ScheduleKey(3'000'000, Named("Esc"));
  const std::optional<int> status = RunUntil(z, pc_, 60);
  EXPECT_EQ(status, 0);
  // The low byte comes first: the bytes 1 and 8 give 1 + 8 * 256 = 2049.
  EXPECT_EQ(z.run.bestScore, static_cast<int16_t>(file[0] | file[1] << 8));
  EXPECT_EQ(ReadBytes("Score.dat"), file);
}

TEST_F(InDataFolder, MissingArtworkIsNamedAndTheGameGoesOn) {
  fs::remove("Pic6.pac");
  fs::remove("Gscr.pac");
  {
    // The inner block closes the stream, so the text is on disk before the game opens the file.
    std::ofstream damaged("Pic1.pac", std::ios::binary | std::ios::trunc);
    damaged << "not a picture";
  }
  Zoks z(pc_, warnings_);
  z.run.monitorAnswerGiven = true;
  z.run.monitorAnswer = "C";
  pc_.ScheduleKey(3'000'000, Named("Enter"));  // level 1, whose picture is damaged
  pc_.ScheduleKey(8'000'000, Named("Esc"));
  const std::optional<int> status = RunUntil(z, pc_, 60);
  // Still running at the limit is accepted as well as a normal end; only another exit status
  // fails.
  EXPECT_TRUE(!status || *status == 0);
  const std::string said = warnings_.str();
  EXPECT_NE(said.find("Pic6.pac"), std::string::npos) << said;
  EXPECT_NE(said.find("Gscr.pac"), std::string::npos) << said;
  EXPECT_NE(said.find("Pic1.pac"), std::string::npos) << said;
}

}  // namespace
}  // namespace zoks
