// The score board after a game: the board rises into view, the game's score is ranked into the
// top five, the player types a name for a new entry, and the board asks whether to play again.
#include <cmath>
#include <optional>
#include <string>

#include "game/Flow.h"
#include "game/Helpers.h"
#include "game/Recording.h"
#include "gfx/AssetFile.h"
#include "gfx/Fade.h"
#include "gfx/ImageList.h"
#include "gfx/Screen.h"
#include "gfx/Text.h"
#include "scores/ScoreTable.h"
#include "scores/Scores.h"

namespace zoks {

namespace {

// The name of a new entry until it is typed: a blank for each character it may have.
const std::string kPlaceholderName(kNameChars, '_');
constexpr const char* kQuestion = "Do you want to play again?(Y/N)";
constexpr int kNameX = 40;
constexpr int kCell = 8;
constexpr int kNameRight = 140;
constexpr double kEntrySeconds = 60;
constexpr double kBlinkSeconds = 0.5;
constexpr int kBlinks = 30;
constexpr int kLetterColours[] = {14, 12, 10, 8, 6, 4, 2, 0};

// The nearest whole number to d / 2, a half going to the even neighbour.
int HalfToEven(int d) {
  if (d % 2 == 0) return d / 2;
  const int below = (d - 1) / 2;
  return below % 2 == 0 ? below : below + 1;
}

}  // namespace

// Unpacks the board into the picture buffer and lets it rise, centred, under its own palette.
void ShowBoard(Zoks& z) {
  Buffers& b = z.run.buffers;
  UnpackImageList(View(b.scoreBoardPacked), Span(b.pictureBuffer));
  const ByteView board = View(b.pictureBuffer);
  // Without a board (its file missing) the screen stays black under the listing.
  const std::optional<ImageView> image = FindImage(1, board);
  const int w = image ? image->width : 0;
  const int h = image ? image->height : 0;
  const int bx = HalfToEven(kScreenWidth - w);
  const int by = HalfToEven(kScreenHeight - h);
  ClearScreen(z.screen);
  FadeInPalette(z.pc, 1, board);
  RevealImage(z.screen, 1, bx, by, board);
}

void SettlePendingEntry(RunState& run) {
  if (run.pendingEntry == 0) return;
  const std::string& name = run.pendingName;
  run.highScores[static_cast<size_t>(run.pendingEntry)].name = name.empty() ? kDefaultName : name;
  run.pendingEntry = 0;
}

int RankScore(RunState& run, int16_t score) {
  return RankEntry(run.highScores, {score, kPlaceholderName});
}

namespace {

// The score's decimal text filled to five places with blanks in front.
std::string ScoreText(int16_t score) {
  std::string text = NumberText(score);
  if (text.size() < 5) text.insert(0, 5 - text.size(), ' ');
  return text;
}

}  // namespace

void DrawListing(Zoks& z) {
  Screen& s = z.screen;
  for (int i = 1; i <= kTableEntries; ++i) {
    const int y = 95 + 12 * (i - 1);
    const HighScoreEntry& entry = z.run.highScores[static_cast<size_t>(i)];
    const std::string place{' ', static_cast<char>('0' + i), '.'};
    DrawText(s, 0, 1, 1, 17, y + 1, place);
    DrawText(s, 10, 1, 1, 16, y, place);
    DrawText(s, 0, 1, 1, 41, y + 1, entry.name);
    DrawText(s, 9, 1, 1, 40, y, entry.name);
    // Only a damaged file can hold a score of six characters (-10000 and below): it is moved
    // left to end where the other scores end, and so stays on the screen and in its column.
    const std::string text = ScoreText(entry.score);
    const int shift = 16 * static_cast<int>(text.size() - 5);
    DrawText(s, 0, 2, 1, 192 - shift, y + 1, text);
    DrawText(s, 11, 2, 1, 190 - shift, y, text);
  }
}

namespace {

void DrawGlyph(Zoks& z, int colour, int x, int y, const std::string& glyph) {
  DrawText(z.screen, colour, 1, 1, x, y, glyph);
}

// The cell of the k-th character of the name (k from 0).
int CellX(size_t k) {
  return kNameX + kCell * static_cast<int>(k);
}

// Takes the name, a character at a time, with a "*" cursor in the cell after it. Ends with
// Enter, with the twelfth character, or a minute after it began; typing does not renew it.
// `name` holds what was typed so far at every moment.
void TypeName(Zoks& z, int rowY, int background, std::string& name) {
  name.clear();
  DrawGlyph(z, background, kNameX, rowY, "_");
  DrawGlyph(z, 9, kNameX, rowY, "*");
  // The PC's clock goes on past midnight without restarting, so the difference holds then too.
  const double start = z.pc.Clock();
  FlushKeys(z);
  // Letters bound to actions in the window type themselves while the name is taken.
  struct Typing {
    Pc& pc;
    explicit Typing(Pc& p) : pc(p) { pc.SetTypingText(true); }
    ~Typing() { pc.SetTypingText(false); }
  } typing(z.pc);
  for (;;) {
    const std::string key = z.pc.PollKey();
    if (key == PollText(pckey::kEnter) || z.pc.Clock() - start > kEntrySeconds) {
      DrawGlyph(z, background, CellX(name.size()), rowY, "*");
      return;
    }
    const auto code = key.size() == 1 ? static_cast<uint8_t>(key[0]) : 0;
    if (!name.empty() && (key == PollText(pckey::kBackspace) || key == PollText(pckey::kLeft))) {
      const std::string last(1, name.back());
      DrawGlyph(z, background, CellX(name.size()), rowY, "*");
      DrawGlyph(z, 13, CellX(name.size()), rowY, "_");
      name.pop_back();
      DrawGlyph(z, background, CellX(name.size()), rowY, last);
      DrawGlyph(z, 9, CellX(name.size()), rowY, "*");
    } else if (key.size() == 1 && (code == ' ' || (code >= 'A' && code <= 'z'))) {
      DrawGlyph(z, background, CellX(name.size()), rowY, "*");
      DrawGlyph(z, 9, CellX(name.size()), rowY, key);
      name += key;
      if (name.size() == kNameChars) return;
      DrawGlyph(z, background, CellX(name.size()), rowY, "_");
      DrawGlyph(z, 9, CellX(name.size()), rowY, "*");
    }
  }
}

// Clears the rest of the row and lets each letter settle from yellow through the dark colours
// to black, which stays as its shadow; the face then comes one pixel up and left in colour 9.
void SettleName(Zoks& z, int rowY, int background, std::string& name) {
  if (name.empty()) {
    name = kDefaultName;
    FillBox(z.screen, kNameX, rowY, kNameRight, rowY + 8, background);
  }
  FillBox(z.screen, CellX(name.size()), rowY, kNameRight, rowY + 8, background);
  for (size_t k = 0; k < name.size(); ++k) {
    const std::string letter(1, name[k]);
    for (const int colour : kLetterColours) {
      DrawGlyph(z, colour, CellX(k), rowY, letter);
      WaitSeconds(z, 0);
    }
    DrawGlyph(z, 9, CellX(k) - 1, rowY - 1, letter);
  }
}

// Asks whether to play again, changing the question's colour every half second. Gives the
// answer in capitals; after 30 changes without an answer, "Y".
std::string AskPlayAgain(Zoks& z) {
  DrawText(z.screen, 0, 1, 2, 40, 170, kQuestion);
  FlushKeys(z);
  double blinkStart = z.pc.Clock();
  int blinkCount = 0;
  for (;;) {
    const std::string key = UpperCase(z.pc.PollKey());
    const double now = z.pc.Clock();
    if (now - blinkStart > kBlinkSeconds) {
      blinkStart = now;
      ++blinkCount;
      const int colour = static_cast<int>(std::floor(14 * z.pc.Random())) + 1;
      DrawText(z.screen, colour, 1, 2, 39, 169, kQuestion);
    }
    if (key == "Y" || key == PollText(pckey::kEnter) || key == "N") return key;
    if (blinkCount == kBlinks) return "Y";
  }
}

}  // namespace

Next ScoreBoard(Zoks& z) {
  // The game-over sequence has ranked the score already, so that a run stopped during it keeps
  // the game's place in the table; the board ranks it itself when shown on its own.
  // A run stopped on the board keeps the name as far as it was typed (SettlePendingEntry).
  const bool rankedHere = !z.game.rankedEntry;
  const int newEntry = z.game.rankedEntry ? *z.game.rankedEntry : RankScore(z.run, z.game.score);
  z.game.rankedEntry.reset();
  z.run.pendingEntry = newEntry;
  z.run.pendingName.clear();
  if (rankedHere && newEntry != 0) KeepWonEntry(z);
  ShowBoard(z);
  const int background = ReadPixel(z.screen, 160, 100);
  DrawListing(z);
  if (newEntry != 0) {
    const int rowY = 83 + 12 * newEntry;
    TypeName(z, rowY, background, z.run.pendingName);
    // The name is kept the moment it is ended, before its letters settle on the screen.
    KeepWonEntry(z);
    SettleName(z, rowY, background, z.run.pendingName);
    SettlePendingEntry(z.run);
  }
  KeepPlayedGame(z, newEntry != 0 ? z.run.pendingName : std::string());

  if (AskPlayAgain(z) == "N") {
    z.run.exitStatus = SaveScoresAndEnd(z);
    return Next::End;
  }
  return Next::LevelSelect;
}

}  // namespace zoks
