// The help pages: N and P turn them in either case, other keys do nothing, keys pressed before a
// page is complete are thrown away, and Esc puts the screen back pixel for pixel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Flow.h"
#include "tests/scores_fixture.h"

namespace zoks::test {
namespace {

constexpr int64_t kSecond = 1'000'000;

enum class Page { None, One, Two };

// Page 1's faces are colour 11 from y = 29 to 149; page 2 draws its key list in colour 12, which
// page 1 never uses.
Page PageShown(const Frame& f) {
  int eleven = 0, twelve = 0;
  for (int y = 29; y <= 180; ++y) {
    for (int x = 8; x <= 305; ++x) {
      eleven += Pixel(f, x, y) == 11 && y >= 100;
      twelve += Pixel(f, x, y) == 12;
    }
  }
  if (twelve > 0) return Page::Two;
  if (eleven > 0) return Page::One;
  return Page::None;
}

struct HelpFixture : ScoresFixture {
  HelpFixture() {
    for (int k = 1; k <= 28; ++k)
      z.run.helpLines[static_cast<size_t>(k)] = "Line " + std::to_string(k);
    // A level select of many colours under the help, the cursor included.
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        FillBox(z.screen, x, y, x, y, (x * 7 + y * 13) % 256);
      }
    }
    FillBox(z.screen, 123, 119, 146, 142, 13);
    before = Snapshot();
    palette = pc.Palette();
  }
  Frame before{};
  std::array<uint8_t, 768> palette{};
};

TEST(HelpPages, TurnWithNAndPAndCloseWithEscOnEitherPage) {
  const struct Case {
    std::vector<std::string> keys;  // one a second from 1 s on
    std::vector<Page> pages;        // the page shown half a second before each key
  } cases[] = {
      {{"Esc"}, {Page::One}},
      {{"n", "Esc"}, {Page::One, Page::Two}},
      {{"N", "p", "Esc"}, {Page::One, Page::Two, Page::One}},
      {{"n", "P", "N", "Esc"}, {Page::One, Page::Two, Page::One, Page::Two}},
      // P on page 1 and N on page 2 do nothing, nor do other letters, digits, arrows and
      // function keys, Enter or Space.
      {{"p", "x", "Left", "F1", "Enter", "Space", "5", "n", "N", "Right", "e", "Esc"},
       {Page::One, Page::One, Page::One, Page::One, Page::One, Page::One, Page::One, Page::One,
        Page::Two, Page::Two, Page::Two, Page::Two}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    HelpFixture f;
    f.z.run.keyText = std::string{'\0', 59};
    std::vector<Page> seen;
    for (size_t i = 0; i < c.keys.size(); ++i) {
      const int64_t at = static_cast<int64_t>(i + 1) * kSecond;
      f.At(at - kSecond / 2, [&] { seen.push_back(PageShown(f.Snapshot())); });
      f.Key(c.keys[i], at);
    }
    HelpPages(f.z);
    EXPECT_EQ(seen, c.pages);
    EXPECT_GE(f.pc.Now(), static_cast<int64_t>(c.keys.size()) * kSecond);
    // Closed: the screen as it was, nothing waiting, the level select's key emptied.
    EXPECT_TRUE(f.Snapshot() == f.before);
    EXPECT_EQ(f.z.run.keyText, "");
    EXPECT_EQ(f.pc.KeysWaiting(), 0);
    EXPECT_EQ(f.pc.Palette(), f.palette);
  }
}

TEST(HelpPages, KeysPressedBeforeAPageIsCompleteAreThrownAway) {
  HelpFixture f;
  // Waiting before the help opens: N would turn the page, Esc would close it.
  f.pc.PushKey(KeyForCharacter('n'));
  f.pc.PushKey(KeyForCharacter(27));
  // N and Esc at the same moment: N turns the page, and the Esc, already waiting while page 2
  // is drawn, is thrown away with it.
  f.Key("N", kSecond);
  f.Key("Esc", kSecond);
  Page after = Page::None;
  f.At(2 * kSecond, [&] { after = PageShown(f.Snapshot()); });
  f.Key("Esc", 3 * kSecond);
  HelpPages(f.z);
  EXPECT_EQ(after, Page::Two);
  EXPECT_GE(f.pc.Now(), 3 * kSecond);
  EXPECT_TRUE(f.Snapshot() == f.before);
}

TEST(HelpPages, AnIgnoredKeyThrowsAwayTheKeysTypedWithIt) {
  const struct Case {
    std::vector<std::string> pageTwoFirst;  // typed on page 1 to reach page 2 first, if any
    std::vector<std::string> together;      // typed at one moment
    Page want;                              // the page shown afterwards
  } cases[] = {
      {{}, {"n"}, Page::Two},
      {{}, {"x", "n"}, Page::One},
      {{}, {"Left", "N"}, Page::One},
      {{}, {"x", "Esc"}, Page::One},
      {{"n"}, {"p"}, Page::One},
      {{"n"}, {"5", "p"}, Page::Two},
      {{"n"}, {"n", "P"}, Page::Two},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.together));
    HelpFixture f;
    for (const std::string& k : c.pageTwoFirst) f.Key(k, kSecond / 2);
    for (const std::string& k : c.together) f.Key(k, kSecond);
    Page after = Page::None;
    f.At(kSecond + kSecond / 2, [&] { after = PageShown(f.Snapshot()); });
    f.Key("Esc", 2 * kSecond);
    HelpPages(f.z);
    EXPECT_EQ(after, c.want);
    // Whatever was thrown away, the help stayed open until the later Esc.
    EXPECT_GE(f.pc.Now(), 2 * kSecond);
    EXPECT_TRUE(f.Snapshot() == f.before);
  }
}

TEST(HelpPages, DrawsTheFrameTheTitleAndTheLinesInPlace) {
  HelpFixture f;
  Frame one{}, two{};
  f.At(kSecond / 2, [&] { one = f.Snapshot(); });
  f.Key("n", kSecond);
  f.At(kSecond + kSecond / 2, [&] { two = f.Snapshot(); });
  f.Key("Esc", 2 * kSecond);
  HelpPages(f.z);

  for (const Frame* page : {&one, &two}) {
    // The blue panel, its black shadow on the right and at the bottom, the screen beyond.
    EXPECT_EQ(Pixel(*page, 8, 8), 1);
    EXPECT_EQ(Pixel(*page, 305, 190), 1);
    EXPECT_EQ(Pixel(*page, 309, 195), 0);
    EXPECT_EQ(Pixel(*page, 306, 12), 0);
    EXPECT_EQ(Pixel(*page, 12, 191), 0);
    EXPECT_EQ(Pixel(*page, 7, 7), Pixel(f.before, 7, 7));
    EXPECT_EQ(Pixel(*page, 310, 196), Pixel(f.before, 310, 196));
    EXPECT_EQ(Pixel(*page, 306, 11), Pixel(f.before, 306, 11));
    // "H E L P" at scale 2: "H" glyph row 0 is CCh, so the face's first pixel is (99, 11),
    // and the shadow one pixel right and down shows beside the face's fifth and sixth columns.
    EXPECT_EQ(Pixel(*page, 99, 11), 14);
    EXPECT_EQ(Pixel(*page, 111, 13), 6);
  }
  // "Line 1" ("L" glyph row 0 is 60h): face at (11, 29) in colour 11, shadow at (12, 30) in 6
  // where the face leaves it; line 14's face at (19, 181) in colour 10.
  EXPECT_EQ(Pixel(one, 12, 29), 11);
  EXPECT_EQ(Pixel(one, 14, 30), 6);
  EXPECT_EQ(Pixel(one, 12, 29 + 120), 11);  // line 13
  EXPECT_EQ(Pixel(one, 20, 181), 10);
  // Page 2: lines 15 to 18 like page 1's at 30, 40, 60 and 70; the key list at x = 25 with the
  // shadow straight below; line 28's face at (11, 181).
  for (const int y : {30, 40, 60, 70}) EXPECT_EQ(Pixel(two, 12, y - 1), 11) << y;
  EXPECT_EQ(Pixel(two, 12, 49), 1);  // the blank line between 16 and 17
  for (const int y : {85, 100, 170}) {
    EXPECT_EQ(Pixel(two, 26, y - 1), 12) << y;
    // "L" ends with the row 7Eh: the shadow's last row shows below the face.
    EXPECT_EQ(Pixel(two, 25 + 1, y + 6), 6) << y;
  }
  EXPECT_EQ(Pixel(two, 12, 181), 10);
}

}  // namespace
}  // namespace zoks::test
