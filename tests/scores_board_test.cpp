// The score board: the board centred under its palette, the ranking, the listing, the name
// entry with its keys and its minute, the letter animation, the play-again question, and a quit
// in the middle of it all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Flow.h"
#include "gfx/Text.h"
#include "platform/Font8x8.h"
#include "scores/Scores.h"
#include "tests/scores_fixture.h"

namespace zoks::test {
namespace {

constexpr int64_t kSecond = 1'000'000;

// The name-entry row of entry i and the x of its k-th character cell.
int RowY(int entry) {
  return 83 + 12 * entry;
}
int NameCell(int k) {
  return 40 + 8 * k;
}

// True when the 8 x 8 cell at (x, y) shows exactly the glyph in `colour` on `background`.
bool CellShows(const Frame& f, int x, int y, char glyph, int colour, int background) {
  for (int r = 0; r < 8; ++r) {
    const uint8_t bits = kFont8x8[static_cast<size_t>(glyph) * 8 + static_cast<size_t>(r)];
    for (int k = 0; k < 8; ++k) {
      const int want = (bits & (0x80 >> k)) ? colour : background;
      if (Pixel(f, x + k, y + r) != want) return false;
    }
  }
  return true;
}

// A screen that draws into a copy of a frame, to build what a part of the board should show.
struct FrameScreen {
  explicit FrameScreen(const Frame& f) : frame(f) {
    for (int r = 0; r < kScreenHeight; ++r)
      screen.rowTable[r] = static_cast<uint16_t>(r * kScreenWidth);
    screen.target = frame.data();
  }
  Frame frame;
  Screen screen;
};

bool SameBox(const Frame& a, const Frame& b, int x1, int y1, int x2, int y2) {
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if (Pixel(a, x, y) != Pixel(b, x, y)) return false;
    }
  }
  return true;
}

const std::array<std::string, 5> kNames = {"Ann", "Bob", "Cid", "Dee", "Eve"};

TEST(ScoreBoard, RanksTheScoreBelowEqualScoresAndPushesEntryFiveOut) {
  const struct Case {
    std::array<int16_t, 5> table;
    int16_t score;
    int entry;  // 0: no entry
    std::array<int16_t, 6> after;
    std::array<std::string, 6> names;
  } cases[] = {
      {{500, 400, 300, 200, 100},
       300,
       4,
       {500, 400, 300, 300, 200, 100},
       {"Ann", "Bob", "Cid", "Noname", "Dee", "Eve"}},
      {{500, 400, 300, 200, 100},
       600,
       1,
       {600, 500, 400, 300, 200, 100},
       {"Noname", "Ann", "Bob", "Cid", "Dee", "Eve"}},
      {{500, 400, 300, 200, 100},
       101,
       5,
       {500, 400, 300, 200, 101, 100},
       {"Ann", "Bob", "Cid", "Dee", "Noname", "Eve"}},
      {{500, 400, 300, 200, 100},
       100,
       0,
       {500, 400, 300, 200, 100, 0},
       {"Ann", "Bob", "Cid", "Dee", "Eve", ""}},
      {{0, 0, 0, 0, 0}, 0, 0, {0, 0, 0, 0, 0, 0}, {"Ann", "Bob", "Cid", "Dee", "Eve", ""}},
      // A negative entry (a damaged file) is beaten by a score of 0.
      {{0, 0, 0, 0, -5}, 0, 5, {0, 0, 0, 0, 0, -5}, {"Ann", "Bob", "Cid", "Dee", "Noname", "Eve"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "score " << c.score << " entry " << c.entry);
    ScoresFixture f;
    f.SetTable(c.table, kNames);
    f.z.game.score = c.score;
    // Enter ends the name entry at once; then "y" plays again. Without an entry the Enter
    // already answers the question.
    f.Key("Enter", 2 * kSecond);
    f.Key("y", 12 * kSecond);
    EXPECT_EQ(ScoreBoard(f.z), Next::LevelSelect);
    EXPECT_EQ(f.Scores(), c.after);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(f.z.run.highScores[i + 1].name, c.names[i]);
    // Without an entry the question comes at once, and the Enter at 2 s answers it.
    if (c.entry == 0) {
      EXPECT_LT(f.pc.Now(), 4 * kSecond);
    }
  }
}

TEST(ScoreBoard, NameEntryKeys) {
  const struct Case {
    const char* what;
    std::vector<std::string> keys;  // key names or single characters, 0.1 s apart from 2 s on
    bool enter;                     // Enter 0.1 s after the last key
    std::string name;
  } cases[] = {
      {"Enter at once", {}, true, "Noname"},
      {"letters and a blank", {"J", "o", " ", "B"}, true, "Jo B"},
      {"twelve characters end the entry",
       {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "n", "Enter"},
       false,
       "ABCDEFGHIJKL"},
      {"backspace after two letters", {"A", "B", "Backspace", "C"}, true, "AC"},
      {"the left arrow takes back a letter", {"A", "B", "Left", "Left", "D"}, true, "D"},
      {"backspace and left arrow on an empty name", {"Backspace", "Left", "E"}, true, "E"},
      {"the six codes between Z and a", {"[", "\\", "]", "^", "_", "`"}, true, "[\\]^_`"},
      {"the ends of the range", {"@", "A", "z", "{"}, true, "Az"},
      {"digits, punctuation, keypad, Esc and arrows do nothing",
       {"1", "-", ".", "KP4", "Esc", "Right", "Up", "F1", "Tab", "~", "x"},
       true,
       "x"},
      {"everything deleted again", {"A", "Backspace"}, true, "Noname"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScoresFixture f;
    f.SetTable({0, 0, 0, 0, 0}, kNames);
    f.z.game.score = 50;
    // Keys typed while the board rises are thrown away.
    f.Key("Q", kSecond / 10);
    int64_t at = 2 * kSecond;
    for (const std::string& key : c.keys) {
      f.Key(key, at);
      at += kSecond / 10;
    }
    if (c.enter) f.Key("Enter", at);
    // Keys typed during the letter animation never reach the question: only this "y" does.
    f.Key("y", at + 9 * kSecond);
    EXPECT_EQ(ScoreBoard(f.z), Next::LevelSelect);
    EXPECT_EQ(f.z.run.highScores[1].name, c.name);
    EXPECT_EQ(f.z.run.highScores[1].score, 50);
    EXPECT_GT(f.pc.Now(), at + 9 * kSecond);
  }
}

TEST(ScoreBoard, BackspaceLeavesTheCursorInTheCellItFreed) {
  ScoresFixture f;
  f.SetTable({0, 0, 0, 0, 0});
  f.z.game.score = 50;
  f.Type("AB", 2 * kSecond);
  f.Key("Backspace", 2 * kSecond + 300'000);
  Frame during{};
  f.At(2 * kSecond + 600'000, [&] { during = f.Snapshot(); });
  f.Key("Enter", 3 * kSecond);
  f.Key("y", 12 * kSecond);
  ScoreBoard(f.z);

  const int y = RowY(1);
  EXPECT_TRUE(CellShows(during, NameCell(0), y, 'A', 9, kBoardFill));
  EXPECT_TRUE(CellShows(during, NameCell(1), y, '*', 9, kBoardFill));
  EXPECT_TRUE(CellShows(during, NameCell(2), y, '_', 13, kBoardFill));
  // Further right the placeholder is still there.
  EXPECT_TRUE(CellShows(during, NameCell(3), y, '_', 9, kBoardFill));
  EXPECT_EQ(f.z.run.highScores[1].name, "A");
}

TEST(ScoreBoard, TheNameSettlesOnePixelUpAndLeftOverItsBlackShadow) {
  for (const char* typed : {"", "Zed"}) {
    SCOPED_TRACE(typed);
    ScoresFixture f;
    f.SetTable({900, 800, 0, 0, 0});
    f.z.game.score = 50;
    const int64_t at = f.Type(typed, 2 * kSecond);
    f.Key("Enter", at);
    f.Key("y", at + 9 * kSecond);
    ScoreBoard(f.z);
    const std::string name = *typed ? typed : "Noname";

    // The row from x = 39 to 140 holds only the settled name on the board's fill. (Under the
    // typed letters the placeholder's black shadow stays on the row below.)
    const int y = RowY(3);
    FrameScreen want(f.Snapshot());
    FillBox(want.screen, 39, y - 1, 140, y + 7, kBoardFill);
    for (size_t k = 0; k < name.size(); ++k) {
      const std::string letter(1, name[k]);
      DrawText(want.screen, 0, 1, 1, NameCell(static_cast<int>(k)), y, letter);
      DrawText(want.screen, 9, 1, 1, NameCell(static_cast<int>(k)) - 1, y - 1, letter);
    }
    EXPECT_TRUE(SameBox(want.frame, f.Snapshot(), 39, y - 1, 140, y + 7));
    EXPECT_EQ(f.z.run.highScores[3].name, name);
  }
}

TEST(ScoreBoard, TheEntryEndsAMinuteAfterItBeganAlsoAcrossMidnight) {
  const struct Case {
    double startSeconds;
    std::string typedEarly;  // at 2 s and 30 s
    std::string name;
  } cases[] = {
      {12 * 3600.0, "AB", "ABC"},
      {86400.0 - 30, "AB", "ABC"},
      {12 * 3600.0, "", "C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.startSeconds);
    // A PC switched on at this time of day.
    HeadlessPc pc(c.startSeconds);
    std::ostringstream warnings;
    Zoks z(pc, warnings);
    InitRowTable(z.screen, pc);
    SetGraphicsMode(z.screen, pc);
    pc.SetPowerOffAt(10 * 60 * kSecond);
    ScoresFixture board;  // only for its packed board
    z.run.buffers.scoreBoardPacked = board.z.run.buffers.scoreBoardPacked;
    z.game.score = 50;

    // The board takes under a second to rise, so the entry starts within the first second.
    if (!c.typedEarly.empty()) {
      pc.ScheduleKey(2 * kSecond, KeyForCharacter(static_cast<uint8_t>(c.typedEarly[0])));
      pc.ScheduleKey(30 * kSecond, KeyForCharacter(static_cast<uint8_t>(c.typedEarly[1])));
    }
    pc.ScheduleKey(59 * kSecond + 500'000, KeyForCharacter('C'));  // still in time
    pc.ScheduleKey(62 * kSecond, KeyForCharacter('D'));            // too late
    pc.ScheduleKey(80 * kSecond, KeyForCharacter('y'));
    EXPECT_EQ(ScoreBoard(z), Next::LevelSelect);
    EXPECT_EQ(z.run.highScores[1].name, c.name);
  }
}

TEST(ScoreBoard, AnUnansweredEntryIsNoname) {
  ScoresFixture f;
  f.SetTable({0, 0, 0, 0, 0});
  f.z.game.score = 50;
  f.Key("y", 75 * kSecond);
  EXPECT_EQ(ScoreBoard(f.z), Next::LevelSelect);
  EXPECT_EQ(f.z.run.highScores[1].name, "Noname");
}

TEST(ScoreBoard, ListsPlacesNamesAndScoresInTheirColumns) {
  ScoresFixture f;
  // Blank names of NUL characters as a first run reads them, and two scores only a damaged file
  // holds.
  const std::string nul12(12, '\0');
  f.SetTable({0, 0, -1234, -12345, 0}, {nul12, "Bob", nul12, nul12, nul12});
  f.z.game.score = -32000;
  f.Key("y", 2 * kSecond);
  EXPECT_EQ(ScoreBoard(f.z), Next::LevelSelect);
  const Frame shot = f.Snapshot();

  for (int i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    const int y = 95 + 12 * (i - 1);
    // " 1." to " 5.": the blank first, then the digit and the full stop, over a black shadow.
    EXPECT_TRUE(CellShows(shot, 16, y, ' ', 10, kBoardFill));
    EXPECT_EQ(f.CountColour(10, 24, y, 39, y + 7),
              f.CountColour(10, 0, y, kScreenWidth - 1, y + 7));
    EXPECT_GT(f.CountColour(10, 24, y, 31, y + 7), 0);
    EXPECT_GT(f.CountColour(10, 32, y, 39, y + 7), 0);
    EXPECT_GT(f.CountColour(0, 17, y + 1, 40, y + 8), 0);
    // Scores end at x = 269 whatever their length.
    EXPECT_EQ(f.CountColour(11, 270, y, kScreenWidth - 1, y + 7), 0);
    EXPECT_GT(f.CountColour(11, 254, y, 269, y + 7), 0);
  }
  // Blank names draw nothing; "Bob" does.
  EXPECT_EQ(f.CountColour(9, 40, 95, 139, 102), 0);
  EXPECT_GT(f.CountColour(9, 40, 107, 63, 114), 0);
  // 0 stands in the last of the five places: nothing before x = 254.
  EXPECT_EQ(f.CountColour(11, 170, 95, 253, 102), 0);
  // "-1234" fills the five places from x = 190; its minus sign (glyph row 3) starts there.
  EXPECT_EQ(ReadPixel(f.z.screen, 190, 119 + 3), 11);
  EXPECT_EQ(f.CountColour(11, 170, 119, 189, 126), 0);
  // "-12345" has six characters: it is moved one place left to end with the others.
  EXPECT_EQ(ReadPixel(f.z.screen, 174, 131 + 3), 11);
  EXPECT_EQ(f.CountColour(11, 150, 131, 173, 138), 0);
}

TEST(ScoreBoard, TheBoardIsCentredRoundingHalvesToEvenUnderItsOwnPalette) {
  const struct Case {
    int w, h;
    int bx, by;
  } cases[] = {
      {301, 181, 10, 10},                                        // 9.5 goes up to 10
      {299, 183, 10, 8},                                         // 10.5 goes down to 10, 8.5 to 8
      {303, 179, 8, 10},  {300, 181, 10, 10}, {320, 199, 0, 0},  // 0.5 goes down to 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h);
    ScoresFixture f;
    f.SetBoard(c.w, c.h);
    f.SetTable({0, 0, 0, 0, 0});
    f.Key("y", 2 * kSecond);
    ScoreBoard(f.z);
    const Frame shot = f.Snapshot();
    // The board's corners and the black around them.
    EXPECT_EQ(Pixel(shot, c.bx, c.by), kBoardEdge);
    EXPECT_EQ(Pixel(shot, c.bx + c.w - 1, c.by + c.h - 1), kBoardEdge);
    EXPECT_EQ(Pixel(shot, c.bx + 1, c.by + 1), kBoardFill);
    if (c.bx > 0) {
      EXPECT_EQ(Pixel(shot, c.bx - 1, c.by), 0);
    }
    if (c.by > 0) {
      EXPECT_EQ(Pixel(shot, c.bx, c.by - 1), 0);
    }
    if (c.bx + c.w < kScreenWidth) {
      EXPECT_EQ(Pixel(shot, c.bx + c.w, c.by), 0);
    }
    // Colours 1 to 255 came up to the board's palette.
    const auto& palette = f.pc.Palette();
    for (int k = 1; k <= 255; ++k) {
      ASSERT_EQ(palette[static_cast<size_t>(3 * k)], k % 64) << "colour " << k;
      ASSERT_EQ(palette[static_cast<size_t>(3 * k + 1)], (k / 4) % 64) << "colour " << k;
      ASSERT_EQ(palette[static_cast<size_t>(3 * k + 2)], 63 - k % 64) << "colour " << k;
    }
  }
}

TEST(ScoreBoard, PlayAgainQuestion) {
  const struct Case {
    std::vector<std::string> keys;  // at 2 s, 0.1 s apart
    Next next;
  } cases[] = {
      {{"y"}, Next::LevelSelect},
      {{"Y"}, Next::LevelSelect},
      {{"Enter"}, Next::LevelSelect},
      {{}, Next::LevelSelect},  // no answer: play again
      {{"n"}, Next::End},
      {{"N"}, Next::End},
      {{"Esc", "x", "5", "n"}, Next::End},  // Esc and other keys are ignored
      {{"Esc"}, Next::LevelSelect},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    ScoresFolder folder;
    ScoresFixture f;
    f.SetTable({500, 400, 300, 200, 100}, kNames);
    f.z.game.score = 0;
    f.z.run.exitStatus = 7;
    int64_t at = 2 * kSecond;
    for (const std::string& key : c.keys) {
      f.Key(key, at);
      at += kSecond / 10;
    }
    EXPECT_EQ(ScoreBoard(f.z), c.next);
    if (c.next == Next::End) {
      // The table is saved and the text screen is back.
      EXPECT_EQ(f.z.run.exitStatus, 0);
      EXPECT_EQ(f.pc.Mode(), DisplayMode::Text);
      const std::vector<uint8_t> file = ReadBytes("Score.dat");
      ASSERT_EQ(file.size(), kTableBytes);
      EXPECT_EQ(file[0] | (file[1] << 8), 500);
      EXPECT_EQ(std::string(file.begin() + 58, file.begin() + 70), "Eve         ");
    } else {
      EXPECT_EQ(f.pc.Mode(), DisplayMode::Graphics);
      EXPECT_EQ(folder.Names(), std::vector<std::string>{});
    }
    if (c.keys.empty() || c.keys == std::vector<std::string>{"Esc"}) {
      // Thirty colour changes of a little more than half a second each.
      EXPECT_GT(f.pc.Now(), 15 * kSecond);
      EXPECT_LT(f.pc.Now(), 19 * kSecond);
    }
  }
}

TEST(ScoreBoard, AQuitKeepsTheNameAsFarAsItWasTyped) {
  const struct Case {
    const char* what;
    std::string typed;  // from 2 s on
    bool enter;
    int64_t quitAt;
    std::string name;
  } cases[] = {
      {"while the board rises", "", false, kSecond / 10, "Noname"},
      {"before a key", "", false, 3 * kSecond, "Noname"},
      {"after two letters", "Al", false, 3 * kSecond, "Al"},
      {"during the letter animation", "Al", true, 2 * kSecond + 400'000, "Al"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScoresFixture f;
    f.SetTable({500, 400, 300, 200, 100}, kNames);
    f.z.game.score = 450;
    const int64_t at = f.Type(c.typed, 2 * kSecond);
    if (c.enter) f.Key("Enter", at);
    f.At(c.quitAt, [] { throw QuitRequest{}; });
    EXPECT_THROW(ScoreBoard(f.z), QuitRequest);
    SettlePendingEntry(f.z.run);  // as the top level does before it saves
    EXPECT_EQ(f.Scores(), (std::array<int16_t, 6>{500, 450, 400, 300, 200, 100}));
    EXPECT_EQ(f.z.run.highScores[2].name, c.name);
  }
}

}  // namespace
}  // namespace zoks::test
