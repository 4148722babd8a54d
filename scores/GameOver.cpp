// The end of a game: the well fills with one kind of zok from the top and the bottom at once,
// "GAME OVER" is written across it, and the score board or the level select follows.
#include <cmath>

#include "game/Flow.h"
#include "game/Helpers.h"
#include "game/Recording.h"
#include "gfx/ImageList.h"
#include "gfx/KeyReader.h"
#include "gfx/Text.h"
#include "scores/Scores.h"
#include "sound/Sound.h"

namespace zoks {

namespace {

// One word in three layers: a colour-1 shadow two pixels down and right, a black one one pixel
// down and right, and the yellow face.
struct Layer {
  const char* text;
  int colour;
  int x;
  int y;
};
constexpr Layer kGameOverLayers[] = {
    {"GAME", 1, 167, 90},  {"OVER", 1, 167, 108}, {"GAME", 0, 166, 89},
    {"OVER", 0, 166, 107}, {"GAME", 14, 165, 88}, {"OVER", 14, 165, 106},
};

// One zok image fills every cell, whatever the well held, the falling column included; then
// the words, and two seconds to look at them.
void FillAndHold(Zoks& z) {
  const int n = static_cast<int>(std::floor(5 * z.pc.Random())) + 1;
  const ByteView pieces = View(z.run.buffers.pieceList);
  for (int p = 1; p <= 6; ++p) {
    PlayPassTone(z, p);
    const int yTop = well::kTop + well::kCell * (p - 1);
    const int yBottom = 189 - yTop;
    for (int c = 0; c < well::kColumns; ++c) {
      const int x = well::kLeft + well::kCell * c;
      DrawImage(z.screen, n, x, yTop, pieces);
      DrawImage(z.screen, n, x, yBottom, pieces);
    }
    WaitSeconds(z, 0.05);
  }
  for (const Layer& layer : kGameOverLayers) {
    DrawText(z.screen, layer.colour, 2, 2, layer.x, layer.y, layer.text);
  }
  WaitSeconds(z, 2.0);
}

}  // namespace

Next GameOver(Zoks& z) {
  // A game left with Esc is not ranked. Any other is ranked now, before the fill (nothing on the
  // screen shows the table until the board), so that a run stopped during the fill or the hold
  // keeps the game's entry, under the default name, and the table is saved. A demo is never
  // ranked: it ends after the words.
  const bool ranked = z.game.lastKey != keycode::kEsc && !z.run.playingDemo;
  z.game.rankedEntry.reset();
  if (ranked) {
    z.game.rankedEntry = RankScore(z.run, z.game.score);
    z.run.pendingEntry = *z.game.rankedEntry;
    z.run.pendingName.clear();
    // Kept at once, under the default name, should the run end without another word (a crash,
    // a power cut); the save takes no time of the game's and shows nothing.
    KeepWonEntry(z);
  }
  FillAndHold(z);
  if (z.run.playedGame) {
    // The game as a recording keeps it ends here: the keys after it name its place.
    PlayedGame& played = *z.run.playedGame;
    played.keys = z.pc.KeyLog();
    played.overUs = z.pc.GameNow();
    played.score = z.game.score;
    played.over = true;
    z.pc.ClearKeyLog();
  }
  // A game that takes no place in the table is kept at once; one that does once it is named.
  if (!ranked || *z.game.rankedEntry == 0) KeepPlayedGame(z, "");
  if (!ranked) return Next::LevelSelect;
  if (z.run.bestScore < z.game.score) z.run.bestScore = z.game.score;
  return Next::ScoreBoard;
}

}  // namespace zoks
