// The built artwork files: each decodes with the game's own code, fits its buffer, and meets
// what the game reads back from it (zok pixels, frame probes, palettes, the board's field, the
// title's buttons under the cursor), and the build gives the same bytes every time.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>

#include "game/Layout.h"
#include "game/State.h"
#include "gfx/AssetFile.h"
#include "gfx/ImageList.h"
#include "gfx/Picture.h"
#include "gfx/Screen.h"
#include "platform/Font8x8.h"
#include "tests/TestKit.h"
#include "tools/Art.h"
#include "tools/Encoders.h"
#include "tools/Preview.h"

namespace zoks::tools {
namespace {

using Buffer = std::vector<uint8_t>;

namespace fs = std::filesystem;

// The data folder as a game in a deep folder sees it: every artwork file is reached through a
// path of well over 100 characters (a link to the build's folder, made once per test program
// and removed at its end), wherever the clone lies.
class DeepDataFolder {
 public:
  DeepDataFolder() : root_("art") {
    const fs::path deep = root_ / "home/player/Games/arcade-classics" /
                          "a-folder-name-as-long-as-the-ones-players-give-their-clones";
    fs::create_directories(deep);
    link_ = deep / "data";
#ifdef _WIN32
    // Windows makes symbolic links only for administrators: a copy stands in for the link.
    fs::create_directory(link_);
    test::CopyArtwork(link_);
#else
    fs::create_directory_symlink(fs::absolute(ZOKS_DATA_DIR), link_);
#endif
  }
  const fs::path& path() const {
    return link_;
  }

 private:
  test::ScratchFolder root_;
  fs::path link_;
};

std::string DataPath(const std::string& name) {
  static const DeepDataFolder folder;
  return (folder.path() / name).string();
}

TEST(ArtFiles, AreReadThroughAPathOfOver100Characters) {
  const std::string path = DataPath("Pal.pat");
  EXPECT_GT(path.size(), 100u) << path;
  Buffer buffer(capacity::kPaletteList, 0);
  EXPECT_EQ(LoadAssetFile(path, buffer), LoadResult::Loaded) << path;
  EXPECT_NE(std::string(buffer.begin(), buffer.begin() + 4), "*EOF");
}

// The file loaded by the game's loader into a buffer of the game's capacity.
Buffer Load(const std::string& name, size_t capacity) {
  Buffer buffer(capacity, 0);
  const std::string path = DataPath(name);
  EXPECT_EQ(LoadAssetFile(path, buffer), LoadResult::Loaded) << name;
  return buffer;
}

Buffer Unpack(const std::string& name, size_t loadCapacity, size_t listCapacity) {
  const Buffer packed = Load(name, loadCapacity);
  Buffer list(listCapacity, 0);
  const size_t n = UnpackImageList(packed, list);
  // The whole list and its marker fit: the unpacker stopped at "EOF", not at the buffer's end.
  Buffer roomy(65536 * 4, 0);
  EXPECT_EQ(UnpackImageList(packed, roomy), n) << name << " does not fit its list buffer";
  return list;
}

struct Screen320 {
  Buffer video = Buffer(kScreenBytes, 0);
  Screen screen;
  Screen320() {
    screen.target = video.data();
    for (int r = 0; r < kScreenHeight; ++r) screen.rowTable[r] = static_cast<uint16_t>(r * 320);
  }
};

Palette PaletteAfter(const Buffer& list, int n) {
  const std::optional<ImageView> image = FindImage(n, list);
  Palette palette{};
  if (!image) {
    ADD_FAILURE() << "no image " << n;
    return palette;
  }
  const size_t at = image->pixelOffset + static_cast<size_t>(image->width * image->height);
  if (!TagAt(list, at, kPaletteTag)) {
    ADD_FAILURE() << "image " << n << " has no palette chunk";
    return palette;
  }
  std::copy(list.begin() + static_cast<std::ptrdiff_t>(at + 4),
            list.begin() + static_cast<std::ptrdiff_t>(at + 769), palette.begin() + 3);
  return palette;
}

double Luminance(const Palette& palette, int colour) {
  const auto c = static_cast<size_t>(colour);
  return 0.299 * palette[3 * c] + 0.587 * palette[3 * c + 1] + 0.114 * palette[3 * c + 2];
}

Buffer DecodePicture(int k) {
  const Buffer packed = Load("Pic" + std::to_string(k) + ".pac", capacity::kPackedPicture[k - 1]);
  auto decoder = std::make_unique<LzwDecoder>();
  Buffer buffer(capacity::kPictureBuffer, 0);
  const PictureResult result = DecodePackedPicture(*decoder, packed, buffer);
  EXPECT_TRUE(result.wellFormed) << "Pic" << k;
  EXPECT_EQ(result.decodedBytes, 64004u) << "Pic" << k;
  return Buffer(buffer.begin() + 4, buffer.begin() + 64004);
}

std::set<int> ColoursIn(const Buffer& pixels, int x1, int y1, int x2, int y2) {
  std::set<int> colours;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) colours.insert(pixels[static_cast<size_t>(y * 320 + x)]);
  }
  return colours;
}

TEST(ArtFiles, EveryFileFitsItsLoadBuffer) {
  const struct {
    const char* name;
    size_t capacity;
  } files[] = {
      {"Pal.pat", capacity::kPaletteList},       {"Pic1.pac", capacity::kPackedPicture[0]},
      {"Pic2.pac", capacity::kPackedPicture[1]}, {"Pic3.pac", capacity::kPackedPicture[2]},
      {"Pic4.pac", capacity::kPackedPicture[3]}, {"Pic5.pac", capacity::kPackedPicture[4]},
      {"Pic6.pac", capacity::kPackedPicture[5]}, {"Ball.pac", capacity::kWellBuffer},
      {"Ball26.pac", capacity::kWellBuffer},     {"Box.pac", capacity::kBoxPacked},
      {"Gscr.pac", capacity::kPanelPacked},      {"Sboard.pac", capacity::kScoreBoardPacked}};
  for (const auto& file : files) {
    const Buffer bytes = test::ReadBytes(DataPath(file.name));
    ASSERT_FALSE(bytes.empty()) << file.name;
    EXPECT_LE(bytes.size() + 4, file.capacity) << file.name;
  }
}

TEST(ArtFiles, TheBuildGivesTheSameBytesEveryTime) {
  const std::vector<art::ArtFile> first = art::BuildArtwork();
  const std::vector<art::ArtFile> second = art::BuildArtwork();
  ASSERT_EQ(first.size(), 12u);
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].bytes, second[i].bytes) << first[i].name;
    // The files the build put in the data folder, drawn by another process.
    EXPECT_EQ(test::ReadBytes(DataPath(first[i].name)), first[i].bytes) << first[i].name;
  }
}

TEST(ArtFiles, PalettesKeepTheTextColoursAndLeaveTheTopBlack) {
  const Buffer pal = Load("Pal.pat", capacity::kPaletteList);
  std::vector<Palette> palettes;
  for (int n = 1; n <= 6; ++n) palettes.push_back(PaletteAfter(pal, n));
  const Buffer board = Unpack("Sboard.pac", capacity::kScoreBoardPacked, capacity::kPictureBuffer);
  palettes.push_back(PaletteAfter(board, 1));
  for (size_t p = 0; p < palettes.size(); ++p) {
    SCOPED_TRACE("palette " + std::to_string(p + 1));
    // The title keeps all fifteen classic text colours; each level chooses its own colour 6
    // (the preview fill and the X marks); the board has its own readable set.
    for (int c = 1; c < 16 && p < 6; ++c) {
      if (p > 0 && c == 6) continue;
      const Rgb classic = art::TextColour(c), stored = ColourOf(palettes[p], c);
      EXPECT_EQ(stored.r, classic.r) << c;
      EXPECT_EQ(stored.g, classic.g) << c;
      EXPECT_EQ(stored.b, classic.b) << c;
    }
    for (size_t i = 3; i < 768; ++i) EXPECT_LE(palettes[p][i], 63);
    for (size_t i = 3 * 191; i < 768; ++i) EXPECT_EQ(palettes[p][i], 0);
    // The zoks look the same in every game palette.
    for (size_t i = 3 * art::kZokFirst; i < 3 * (art::kZokFirst + 5 * art::kZokShades); ++i) {
      EXPECT_EQ(palettes[p][i], palettes[0][i]);
    }
  }
}

TEST(ArtFiles, PicturesDecodeAndLeaveRoomForWhatTheGameDraws) {
  for (int k = 1; k <= 6; ++k) {
    SCOPED_TRACE("Pic" + std::to_string(k));
    const Buffer pixels = DecodePicture(k);
    EXPECT_LE(*ColoursIn(pixels, 0, 0, 319, 199).rbegin(), art::kLastPictureColour);
    if (k == 6) continue;
    // The empty preview box is one flat colour.
    constexpr ScreenBox box = layout::kPreviewBox;
    EXPECT_EQ(ColoursIn(pixels, box.left, box.top, box.right, box.bottom).size(), 1u);
    // A calm field behind each number of the panel.
    for (const int top : {0, 17, 34}) {
      EXPECT_EQ(ColoursIn(pixels, 71, top, 119, top + 16).size(), 1u) << top;
    }
    // The credit stands on a quiet background.
    EXPECT_LE(ColoursIn(pixels, 260, 179, 276, 188).size(), 4u);
    EXPECT_LE(ColoursIn(pixels, 274, 189, 315, 198).size(), 4u);
  }
}

TEST(ArtFiles, ZoksMeetWhatTheWellReadsBack) {
  for (const char* name : {"Ball.pac", "Ball26.pac"}) {
    SCOPED_TRACE(name);
    const Buffer list = Unpack(name, capacity::kWellBuffer, capacity::kPieceList);
    std::set<int> tops;
    for (int k = 1; k <= 5; ++k) {
      const std::optional<ImageView> zok = FindImage(k, list);
      ASSERT_TRUE(zok);
      ASSERT_EQ(zok->width, 15);
      ASSERT_EQ(zok->height, 15);
      auto pixel = [&](int x, int y) {
        return list[zok->pixelOffset + static_cast<size_t>(y * 15 + x)];
      };
      EXPECT_NE(pixel(7, 0), 0) << k;
      EXPECT_NE(pixel(0, 5), 0) << k;
      tops.insert(pixel(7, 0));
    }
    EXPECT_EQ(tops.size(), 5u);
  }
}

TEST(ArtFiles, TheFrameHoldsAnEmptyWellBetweenSolidWalls) {
  const Buffer list = Unpack("Box.pac", capacity::kBoxPacked, capacity::kWellBuffer);
  const std::optional<ImageView> frame = FindImage(1, list);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->width, layout::kWellFrame.Width());
  EXPECT_EQ(frame->height, layout::kWellFrame.Height());
  Screen320 s;
  std::fill(s.video.begin(), s.video.end(), 0xFF);
  DrawImage(s.screen, 1, layout::kWellFrame.left, layout::kWellFrame.top, list);
  for (int y = 12; y <= 191; ++y) {
    for (int x = 146; x <= 250; ++x) ASSERT_EQ(ReadPixel(s.screen, x, y), 0) << x << "," << y;
  }
  for (int j = 0; j < 12; ++j) {
    EXPECT_NE(ReadPixel(s.screen, 138, 12 + 15 * j), 0) << j;
    EXPECT_NE(ReadPixel(s.screen, 258, 12 + 15 * j), 0) << j;
  }
  for (int x = 138; x <= 258; ++x) EXPECT_NE(ReadPixel(s.screen, x, 192), 0) << x;
  // Nothing outside the well's place was drawn.
  EXPECT_EQ(ReadPixel(s.screen, 137, 100), 0xFF);
  EXPECT_EQ(ReadPixel(s.screen, 259, 100), 0xFF);
  EXPECT_EQ(ReadPixel(s.screen, 200, 3), 0xFF);
}

TEST(ArtFiles, PanelLabelsStayLeftOfTheNumbers) {
  const Buffer list = Unpack("Gscr.pac", capacity::kPanelPacked, capacity::kPanelList);
  const std::optional<ImageView> panel = FindImage(1, list);
  ASSERT_TRUE(panel);
  // Drawn at (1, 0) with its silhouette at (2, 1): both end before x = 71 and row 51.
  EXPECT_LE(2 + panel->width, 71);
  EXPECT_LE(1 + panel->height, 51);
  // Something is written on each of the three rows.
  for (const int top : {0, 17, 34}) {
    int set = 0;
    for (int y = top; y < top + 16 && y < panel->height; ++y) {
      for (int x = 0; x < panel->width; ++x) {
        set += list[panel->pixelOffset + static_cast<size_t>(y * panel->width + x)] != 0;
      }
    }
    EXPECT_GT(set, 20) << top;
  }
}

TEST(ArtFiles, TheBoardGivesAFlatFieldForTheTable) {
  const Buffer list = Unpack("Sboard.pac", capacity::kScoreBoardPacked, capacity::kPictureBuffer);
  const std::optional<ImageView> board = FindImage(1, list);
  ASSERT_TRUE(board);
  PaletteAfter(list, 1);
  const int bx = static_cast<int>(std::nearbyint((320 - board->width) / 2.0));
  const int by = static_cast<int>(std::nearbyint((200 - board->height) / 2.0));
  // Its rising entrance touches the row below the image: still on the screen.
  EXPECT_LE(by + board->height, 199);
  Screen320 s;
  RevealImage(s.screen, 1, bx, by, list);
  const int background = ReadPixel(s.screen, 160, 100);
  // Places, names and scores (y 95 to 152), the name-entry cursor, and the question.
  for (int y = 95; y <= 153; ++y) {
    for (int x = 16; x <= 272; ++x)
      ASSERT_EQ(ReadPixel(s.screen, x, y), background) << x << "," << y;
  }
  for (int y = 169; y <= 186; ++y) {
    for (int x = 39; x <= 288; ++x)
      ASSERT_EQ(ReadPixel(s.screen, x, y), background) << x << "," << y;
  }
}

TEST(ArtFiles, TheCursorLightsEveryLevelButtonReadably) {
  const Buffer pixels = DecodePicture(6);
  const Buffer pal = Load("Pal.pat", capacity::kPaletteList);
  const Palette palette = PaletteAfter(pal, 1);
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE("button " + std::to_string(k + 1));
    const int x0 = 99 + 24 * k, y0 = 119;
    // The digit's pixels, where the font sets them at scale 2 from (x0 + 4, y0 + 4), and the
    // face around them.
    const uint8_t* glyph = &kFont8x8[static_cast<size_t>(('1' + k) * 8)];
    std::set<int> digit, face, ring, litDigit, litFace, litRing;
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 24; ++x) {
        const int v = pixels[static_cast<size_t>((y0 + y) * 320 + x0 + x)];
        const bool onRing = x < 2 || y < 2 || x > 21 || y > 21;
        const int lit = v ^ (onRing ? 13 : 12);
        EXPECT_GE(lit, 16);
        EXPECT_LE(lit, art::kLastPictureColour);
        const int gx = (x - 4) / 2, gy = (y - 4) / 2;
        const bool inGlyph = x >= 4 && y >= 4 && gx < 8 && gy < 8 && (glyph[gy] & (0x80 >> gx));
        if (onRing) {
          ring.insert(v);
          litRing.insert(lit);
        } else if (inGlyph) {
          digit.insert(v);
          litDigit.insert(lit);
        } else if (x >= 6 && y >= 6 && x <= 17 && y <= 17) {
          face.insert(v);
          litFace.insert(lit);
        }
      }
    }
    ASSERT_EQ(digit.size(), 1u);
    ASSERT_EQ(litDigit.size(), 1u);
    ASSERT_FALSE(face.empty());
    auto contrast = [&](const std::set<int>& a, const std::set<int>& b) {
      double least = 1e9;
      for (int i : a) {
        for (int j : b)
          least = std::min(least, std::abs(Luminance(palette, i) - Luminance(palette, j)));
      }
      return least;
    };
    // The number stands out from its button, lit or not, and lighting changes the button.
    EXPECT_GT(contrast(digit, face), 20);
    EXPECT_GT(contrast(litDigit, litFace), 20);
    EXPECT_GT(contrast(face, litFace), 15);
    EXPECT_GT(contrast(ring, litRing), 15);
  }
}

// --- Readability, measured as the web's accessibility guidelines do --------------------------

TEST(ArtContrast, RatiosMatchTheGuidelinesFigures) {
  const struct {
    Rgb a, b;
    double ratio;
  } cases[] = {
      {{63, 63, 63}, {0, 0, 0}, 21.0},  // white on black
      {{0, 0, 0}, {63, 63, 63}, 21.0},  // either way round
      {{63, 0, 0}, {0, 0, 0}, 5.25},    // pure red, green and blue on black
      {{0, 63, 0}, {0, 0, 0}, 15.30},    {{0, 0, 63}, {0, 0, 0}, 2.44},
      {{30, 30, 30}, {30, 30, 30}, 1.0}, {{29, 29, 29}, {63, 63, 63}, 4.61},  // shown as #757575
  };
  for (const auto& c : cases) EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01);
  // Lightening keeps a colour that already reads, and reaches the ratio once stored.
  const Rgb field{4, 5, 18};
  const Rgb yellow = LightenForContrast({63, 63, 21}, field, 4.5);
  EXPECT_EQ(yellow.b, 21);
  for (int i = 1; i < 16; ++i) {
    const Rgb c = LightenForContrast(art::TextColour(i), field, 4.5);
    EXPECT_GE(ContrastRatio(c, field), 4.5) << i;
  }
}

// Hue in degrees (0 to 360) of a colour with some colour in it.
double Hue(Rgb c) {
  const double hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
  double h;
  if (hi == c.r) {
    h = (c.g - c.b) / (hi - lo);
  } else if (hi == c.g) {
    h = 2 + (c.b - c.r) / (hi - lo);
  } else {
    h = 4 + (c.r - c.g) / (hi - lo);
  }
  return std::fmod(h * 60 + 360, 360);
}

TEST(ArtContrast, EveryTextColourReadsOnTheBoardsFieldInItsOwnHue) {
  const Buffer list = Unpack("Sboard.pac", capacity::kScoreBoardPacked, capacity::kPictureBuffer);
  const std::optional<ImageView> board = FindImage(1, list);
  ASSERT_TRUE(board);
  const Palette palette = PaletteAfter(list, 1);
  Screen320 s;
  RevealImage(s.screen, 1, (320 - board->width) / 2, (200 - board->height) / 2, list);
  // The field, where the game takes the colour it erases text with.
  const Rgb field = ColourOf(palette, ReadPixel(s.screen, 160, 100));
  for (int c = 1; c < 16; ++c) {
    SCOPED_TRACE("colour " + std::to_string(c));
    const Rgb shown = ColourOf(palette, c), classic = art::TextColour(c);
    EXPECT_GE(ContrastRatio(shown, field), 4.5);
    if (classic.r == classic.g && classic.g == classic.b) {
      EXPECT_TRUE(shown.r == shown.g && shown.g == shown.b) << "a grey stays grey";
    } else {
      const double turn = std::abs(Hue(shown) - Hue(classic));
      EXPECT_LE(std::min(turn, 360 - turn), 4.0) << Hue(shown) << " against " << Hue(classic);
    }
  }
}

TEST(ArtContrast, EachLevelsXMarksStandOutOnEveryZok) {
  const Buffer pal = Load("Pal.pat", capacity::kPaletteList);
  // The game writes "X" in colour 6 at (4, 5) inside each cell being cleared. It stands on the
  // zok's shading, from shadow to highlight: what it must stand out from is the zok as the
  // eye takes it in under the mark, the mean luminance of the pixels it covers.
  const uint8_t* glyph = &kFont8x8[static_cast<size_t>('X' * 8)];
  for (const char* set : {"Ball.pac", "Ball26.pac"}) {
    const Buffer zoks = Unpack(set, capacity::kWellBuffer, capacity::kPieceList);
    for (int level = 1; level <= 5; ++level) {
      const Palette palette = PaletteAfter(pal, level + 1);
      for (int k = 1; k <= 5; ++k) {
        const std::optional<ImageView> zok = FindImage(k, zoks);
        ASSERT_TRUE(zok);
        double sum = 0;
        int count = 0;
        for (int gy = 0; gy < 8; ++gy) {
          for (int gx = 0; gx < 8; ++gx) {
            if (!(glyph[gy] & (0x80 >> gx))) continue;
            const int under = zoks[zok->pixelOffset + static_cast<size_t>((5 + gy) * 15 + 4 + gx)];
            sum += RelativeLuminance(ColourOf(palette, under));
            ++count;
          }
        }
        const double zokLight = sum / count, markLight = RelativeLuminance(ColourOf(palette, 6));
        const double ratio =
            (std::max(zokLight, markLight) + 0.05) / (std::min(zokLight, markLight) + 0.05);
        EXPECT_GE(ratio, 3.0) << set << ", zok " << k << " at level " << level;
      }
    }
  }
}

TEST(ArtContrast, TheTitlesKeyLinesRead) {
  const Buffer pixels = DecodePicture(6);
  const Buffer pal = Load("Pal.pat", capacity::kPaletteList);
  const Palette palette = PaletteAfter(pal, 1);
  const struct {
    std::string text;
    int y;
  } lines[] = {{"ENTER OR SPACE PLAYS", 156}, {"F1 HELP   ESC QUITS", 168}};
  for (const auto& line : lines) {
    SCOPED_TRACE(line.text);
    const int x0 = 160 - static_cast<int>(line.text.size()) * 4;
    // The face is where the font sets pixels; what it stands on is every other pixel that
    // touches it, beside or corner to corner.
    std::set<int> face, around;
    std::set<std::pair<int, int>> inked;
    for (size_t i = 0; i < line.text.size(); ++i) {
      const uint8_t* glyph = &kFont8x8[static_cast<size_t>(line.text[i]) * 8];
      for (int gy = 0; gy < 8; ++gy) {
        for (int gx = 0; gx < 8; ++gx) {
          if (glyph[gy] & (0x80 >> gx))
            inked.insert({x0 + 8 * static_cast<int>(i) + gx, line.y + gy});
        }
      }
    }
    for (const auto& [x, y] : inked) {
      face.insert(pixels[static_cast<size_t>(y * 320 + x)]);
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          if (!inked.count({x + dx, y + dy})) {
            around.insert(pixels[static_cast<size_t>((y + dy) * 320 + x + dx)]);
          }
        }
      }
    }
    ASSERT_EQ(face.size(), 1u);
    const Rgb text = ColourOf(palette, *face.begin());
    for (int c : around) EXPECT_GE(ContrastRatio(text, ColourOf(palette, c)), 4.5) << c;
  }
}

// A label of the play screen: where its letters lie and how they are told from what is round
// them (the panel's letters are its own ramp of colours; the game draws nothing else in it).
struct PanelLabel {
  const char* name;
  int x1, y1, x2, y2;
};

struct LabelOnLevel {
  PanelLabel label;
  int level;  // 0 to 4
};

void PrintTo(const LabelOnLevel& c, std::ostream* os) {
  *os << c.label.name << "_level" << c.level + 1;
}

class LabelReads : public testing::TestWithParam<LabelOnLevel> {};

// Every letter of each label reads at 4.5 to 1 or better against each pixel that touches it,
// beside or corner to corner, on the play screen as the game draws it; and within two pixels of
// every letter lie only the screen, the label's own shadow and one flat colour behind it, so no
// label runs against the screen's edge or into the scene.
TEST_P(LabelReads, AgainstWhatItTouchesWithTwoPixelsOfMargin) {
  const LabelOnLevel& c = GetParam();
  IndexedPicture shown;
  std::string error;
  ASSERT_TRUE(RenderPreview(fs::path(DataPath("Pal.pat")).parent_path().string(),
                            PreviewScreen::Play, c.level, false, shown, error))
      << error;
  const Palette palette = PaletteAfter(Load("Pal.pat", capacity::kPaletteList), c.level + 2);
  auto at = [&](int x, int y) { return int{shown.pixels[static_cast<size_t>(y * 320 + x)]}; };
  auto isLetter = [&](int x, int y) {
    const int v = at(x, y);
    return v >= art::kPanelFirst && v < art::kPanelFirst + art::kPanelShades;
  };
  int letters = 0;
  double least = 21;
  std::set<int> behind;
  for (int y = c.label.y1; y <= c.label.y2; ++y) {
    for (int x = c.label.x1; x <= c.label.x2; ++x) {
      if (!isLetter(x, y)) continue;
      ++letters;
      for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
          const int nx = x + dx, ny = y + dy;
          ASSERT_TRUE(nx >= 0 && ny >= 0 && nx < 320 && ny < 200)
              << "a letter at " << x << "," << y << " is within two pixels of the screen's edge";
          if (isLetter(nx, ny)) continue;
          if (std::abs(dx) <= 1 && std::abs(dy) <= 1) {
            const double ratio =
                ContrastRatio(ColourOf(palette, at(x, y)), ColourOf(palette, at(nx, ny)));
            EXPECT_GE(ratio, 4.5) << "colour " << at(x, y) << " at " << x << "," << y
                                  << " against colour " << at(nx, ny);
            least = std::min(least, ratio);
          }
          if (at(nx, ny) != 0) behind.insert(at(nx, ny));
        }
      }
    }
  }
  EXPECT_GT(letters, 40);
  EXPECT_EQ(behind.size(), 1u) << "colours within two pixels of the letters: " << behind.size();
  RecordProperty("least_contrast", std::to_string(least));
}

constexpr PanelLabel kPanelLabels[] = {
    // The panel's labels, drawn from (1, 0) left of the numbers at x = 71.
    {"BEST", 0, 0, 66, 16},
    {"SCORE", 0, 17, 66, 33},
    {"LEVEL", 0, 34, 66, 50},
    // The preview's label under its box.
    {"NEXT", 262, 76, 319, 100},
};

std::vector<LabelOnLevel> LabelsOnEveryLevel() {
  std::vector<LabelOnLevel> cases;
  for (int level = 0; level < 5; ++level) {
    for (const PanelLabel& label : kPanelLabels) cases.push_back({label, level});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(PlayScreen, LabelReads, testing::ValuesIn(LabelsOnEveryLevel()),
                         [](const testing::TestParamInfo<LabelOnLevel>& info) {
                           return std::string(info.param.label.name) + "_level" +
                                  std::to_string(info.param.level + 1);
                         });

}  // namespace
}  // namespace zoks::tools
