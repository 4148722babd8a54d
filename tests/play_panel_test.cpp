// The status panel and the level picture: artwork with its shadow, the three numbers with
// theirs, a shorter score over a longer one, the credit, and which picture each level shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "game/Play.h"
#include "gfx/Text.h"
#include "tests/Fixtures.h"

namespace zoks {
namespace {

using test::PlayFixture;

constexpr int kBackground = 30;
constexpr int kArtW = 60, kArtH = 50;

int ArtPixel(int x, int y) {
  return (x + 2 * y) % 7 == 0 ? 0 : 100 + x % 9;
}

// A game with panel artwork of its own on a plain background.
struct PanelArt : PlayFixture {
  PanelArt() {
    auto& list = z.run.buffers.panelList;
    size_t at = 0;
    for (int b : {kArtW, 0, kArtH, 0}) list[at++] = static_cast<uint8_t>(b);
    for (int y = 0; y < kArtH; ++y)
      for (int x = 0; x < kArtW; ++x) list[at++] = static_cast<uint8_t>(ArtPixel(x, y));
    for (uint8_t b : kEndMarker) list[at++] = b;
    FillBox(z.screen, 0, 0, 137, 60, kBackground);
  }

  // The field (x, y) to (x + w - 1, y + h - 1) as a text with its shadow must look on the
  // plain background: drawn here on a screen of its own.
  void ExpectField(int x, int y, int w, int h, int colour, int scaleY, const std::string& text) {
    PlayFixture other;
    FillBox(other.z.screen, x, y, x + w + 1, y + h + 1, kBackground);
    DrawText(other.z.screen, 0, 1, scaleY, x + 1, y + 1, text);
    DrawText(other.z.screen, colour, 1, scaleY, x, y, text);
    for (int py = y; py < y + h; ++py) {
      for (int px = x; px < x + w; ++px) {
        ASSERT_EQ(ReadPixel(z.screen, px, py), ReadPixel(other.z.screen, px, py))
            << text << " at " << px << "," << py;
      }
    }
  }
};

class Panel : public ::testing::Test, protected PanelArt {};

struct PanelCase {
  int bestScore, score, level;
  const char *best, *scoreText, *levelText;
};

class PanelNumbers : public ::testing::TestWithParam<PanelCase>, protected PanelArt {};

// The three numbers, which name the case in ctest.
void PrintTo(const PanelCase& c, std::ostream* os) {
  *os << "best " << c.bestScore << " score " << c.score << " level " << c.level;
}

TEST_P(PanelNumbers, StandWithTheirShadowsBesideTheArtwork) {
  const PanelCase& t = GetParam();
  z.run.bestScore = static_cast<int16_t>(t.bestScore);
  z.game.score = static_cast<int16_t>(t.score);
  z.game.level = static_cast<int16_t>(t.level);
  DrawStatusPanel(z);
  // Fields 48 pixels wide: six characters; each text's shadow runs one row below it.
  ExpectField(71, 0, 48, 17, 14, 2, t.best);
  ExpectField(71, 17, 48, 17, 13, 2, t.scoreText);
  ExpectField(71, 34, 48, 17, 12, 2, t.levelText);
}

INSTANTIATE_TEST_SUITE_P(Panel, PanelNumbers,
                         ::testing::Values(PanelCase{0, 0, 0, "0", "0", "1"},
                                           PanelCase{1520, 320, 4, "1520", "320", "5"},
                                           PanelCase{32767, 32767, 2, "32767", "32767", "3"}));

TEST_F(Panel, ArtworkStandsOnItsBlackSilhouette) {
  DrawStatusPanel(z);
  auto art = [](int x, int y) {
    return x >= 0 && y >= 0 && x < kArtW && y < kArtH ? ArtPixel(x, y) : 0;
  };
  for (int y = 0; y <= kArtH + 1; ++y) {
    for (int x = 0; x <= kArtW + 1; ++x) {
      int want = kBackground;
      if (art(x - 1, y) != 0) {
        want = art(x - 1, y);
      } else if (art(x - 2, y - 1) != 0) {
        want = 0;
      }
      ASSERT_EQ(ReadPixel(z.screen, x, y), want) << x << "," << y;
    }
  }
}

TEST_F(Panel, AShorterScoreLeavesNoTraceOfALongerOne) {
  z.game.score = 32767;
  DrawStatusPanel(z);
  z.game.score = 7;
  DrawScore(z);
  ExpectField(71, 17, 48, 16, 13, 2, "7");
}

TEST_F(Panel, TheHighestScoreTakesFiveCharacters) {
  z.game.score = 32767;
  DrawStatusPanel(z);
  int right = 0;
  for (int y = 17; y <= 32; ++y)
    for (int x = 71; x <= 118; ++x)
      if (ReadPixel(z.screen, x, y) == 13) right = std::max(right, x);
  EXPECT_GE(right, 103);  // the fifth character is there
  EXPECT_LE(right, 110);  // and nothing after it
}

struct LevelScreenCase {
  int level;
  const char* picture;
};

class LevelScreen : public ::testing::TestWithParam<LevelScreenCase> {};

// The level and its picture, which name the case in ctest.
void PrintTo(const LevelScreenCase& c, std::ostream* os) {
  *os << "level " << c.level << " shows " << c.picture;
}

TEST_P(LevelScreen, ShowsTheLevelsPictureWithTheCredit) {
  PlayFixture f;
  f.z.game.level = static_cast<int16_t>(GetParam().level);
  // The preview box's background in this level's picture is what the play loop keeps.
  ShowLevelScreen(f.z);
  // The pictures are missing here: the one the level asked for is named as damaged.
  EXPECT_NE(f.warnings.str().find(GetParam().picture), std::string::npos) << f.warnings.str();
  const auto& preview = f.z.run.buffers.previewBackground;
  EXPECT_EQ(preview[0] | (preview[1] << 8), 15);
  EXPECT_EQ(preview[2] | (preview[3] << 8), 60);
  struct Credit {
    int x, y;
    const char* text;
  };
  for (const Credit& c : {Credit{260, 179, "By"}, Credit{274, 189, "Tavik"}}) {
    PlayFixture other;
    DrawText(other.z.screen, 14, 1, 1, c.x, c.y, c.text);
    for (int y = c.y; y < c.y + 8; ++y) {
      for (int x = c.x; x < c.x + 8 * static_cast<int>(std::string(c.text).size()); ++x) {
        if (ReadPixel(other.z.screen, x, y) == 14) {
          EXPECT_EQ(ReadPixel(f.z.screen, x, y), 14);
          // The shadow shows where the face does not cover it.
          if (ReadPixel(other.z.screen, x + 1, y + 1) != 14) {
            EXPECT_EQ(ReadPixel(f.z.screen, x + 1, y + 1), 0);
          }
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Panel, LevelScreen,
                         ::testing::Values(LevelScreenCase{0, "Pic1.pac"},
                                           LevelScreenCase{2, "Pic3.pac"},
                                           LevelScreenCase{4, "Pic5.pac"}));

}  // namespace
}  // namespace zoks
