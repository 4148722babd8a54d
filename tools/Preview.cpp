// Mock screens drawn from the artwork files by the game itself, on a headless PC: the game's own
// loading and drawing (the title with its level cursor, the level picture with its credit, the
// well's frame, the status panel, the next column's preview, the score board and its listing),
// with a few zoks and names standing in for a game in progress.
#include "tools/Preview.h"

#include <array>
#include <optional>
#include <sstream>
#include <utility>

#include "game/Flow.h"
#include "game/Helpers.h"
#include "game/Play.h"
#include "game/State.h"
#include "gfx/AssetFile.h"
#include "gfx/Fade.h"
#include "gfx/ImageList.h"
#include "gfx/Screen.h"
#include "gfx/Text.h"
#include "platform/DacLevels.h"
#include "platform/PlayerFiles.h"
#include "platform/headless/HeadlessPc.h"
#include "scores/Scores.h"

namespace zoks::tools {

namespace {

// The files each screen shows. The game goes on without a missing or damaged file; a preview of
// it would mislead, so each must be there whole.
std::vector<std::pair<const char*, std::vector<uint8_t> Buffers::*>> FilesOf(PreviewScreen screen,
                                                                             bool mono) {
  switch (screen) {
    case PreviewScreen::Title:
      return {{"Pal.pat", &Buffers::paletteList}};
    case PreviewScreen::Play:
      return {{"Pal.pat", &Buffers::paletteList},
              {mono ? "Ball26.pac" : "Ball.pac", &Buffers::wellBuffer},
              {"Box.pac", &Buffers::boxPacked},
              {"Gscr.pac", &Buffers::panelPacked}};
    case PreviewScreen::Board:
      return {{"Sboard.pac", &Buffers::scoreBoardPacked}};
  }
  return {};
}

bool CheckFile(const Zoks& z, const FilePlace& place, const std::string& name, size_t capacity,
               std::string& error) {
  std::vector<uint8_t> buffer(capacity);
  switch (LoadAssetFile(place, {buffer.data(), buffer.size()})) {
    case LoadResult::Loaded:
      return true;
    case LoadResult::Missing:
      error = "cannot open " + ArtPath(z, name);
      return false;
    case LoadResult::Truncated:
      error = ArtPath(z, name) + " does not fit its buffer";
      return false;
  }
  return false;
}

void Title(Zoks& z, int level) {
  BuildLevelCursor(z);
  ShowPicture(z, 6);
  FadeInPalette(z.pc, 1, View(z.run.buffers.paletteList));
  PutLevelCursor(z, level);
}

void Play(Zoks& z, int level) {
  z.game.level = static_cast<int16_t>(level);
  ShowLevelScreen(z);
  DrawWellFrame(z);
  z.run.bestScore = 12840;
  z.game.score = 1520;
  DrawStatusPanel(z);
  SetLevelPalette(z);
  // A well in mid-game: a few settled rows and a column on its way down.
  const ByteView pieces = View(z.run.buffers.pieceList);
  static constexpr int kSettled[5][7] = {{0, 0, 0, 0, 0, 3, 0},
                                         {0, 2, 0, 0, 5, 3, 0},
                                         {4, 2, 1, 0, 5, 1, 2},
                                         {4, 3, 1, 2, 2, 4, 5},
                                         {1, 5, 3, 4, 1, 3, 2}};
  for (int r = 0; r < 5; ++r) {
    for (int k = 0; k < well::kColumns; ++k) {
      if (kSettled[r][k]) {
        DrawImage(z.screen, kSettled[r][k], well::kLeft + well::kCell * k,
                  well::kTop + well::kCell * (7 + r), pieces);
      }
    }
  }
  for (int i = 0; i < 3; ++i) {
    DrawImage(z.screen, 3 - i + (i == 1 ? 2 : 0), well::kSpawnX, 42 + well::kCell * i, pieces);
  }
  // A line of three vanishing, marked as the game marks it.
  for (int j = 9; j <= 10; ++j) {
    DrawText(z.screen, 6, 1, 1, well::kLeft + well::kCell * 2 + 4, well::kTop + well::kCell * j + 5,
             "X");
  }
  // The next column in its preview.
  z.game.nextCount = 3;
  z.game.nextColours = {0, 2, 4, 1, 0};
  DrawNextPreview(z);
}

void Board(Zoks& z) {
  ShowBoard(z);
  const int background = ReadPixel(z.screen, 160, 100);
  const std::array<std::pair<int16_t, const char*>, 5> table = {
      {{12840, "Tavik"}, {9310, "Ruby"}, {2200, "Jade"}, {640, "Noname"}, {300, "Cy"}}};
  for (size_t i = 0; i < table.size(); ++i) {
    z.run.highScores[i + 1] = {table[i].first, table[i].second};
  }
  // A game ranked third, its name not typed yet, with the cursor in its first cell.
  const int entry = RankScore(z.run, 5120);
  DrawListing(z);
  const int rowY = 83 + 12 * entry;
  DrawText(z.screen, background, 1, 1, 40, rowY, "_");
  DrawText(z.screen, 9, 1, 1, 40, rowY, "*");
  DrawText(z.screen, 0, 1, 2, 40, 170, "Do you want to play again?(Y/N)");
  DrawText(z.screen, 14, 1, 2, 39, 169, "Do you want to play again?(Y/N)");
}

}  // namespace

bool RenderPreview(const std::string& dir, PreviewScreen screen, int level, bool mono,
                   IndexedPicture& out, std::string& error) {
  if (level < 0 || level > 4) {
    error = "level must be 1 to 5";
    return false;
  }
  std::string why;
  std::optional<Folder> folder = Folder::Open(dir, why);
  if (!folder) {
    error = why;
    return false;
  }
  HeadlessPc pc;
  std::ostringstream warnings;  // what the checks below have not said already
  Zoks z(pc, warnings);
  z.run.artFolder = std::move(*folder);
  InitRowTable(z.screen, pc);
  SetGraphicsMode(z.screen, pc);
  if (screen == PreviewScreen::Title || screen == PreviewScreen::Play) {
    const std::string picture =
        "Pic" + std::to_string(screen == PreviewScreen::Title ? 6 : level + 1) + ".pac";
    if (!CheckFile(z, FilePlace(z.run.artFolder, picture), picture,
                   z.run.buffers.packedPictures[screen == PreviewScreen::Title ? 5 : level].size(),
                   error))
      return false;
  }
  for (const auto& [name, buffer] : FilesOf(screen, mono)) {
    if (!CheckFile(z, FilePlace(z.run.artFolder, name), name, (z.run.buffers.*buffer).size(),
                   error))
      return false;
  }
  // The monitor answer picks the zoks the game loads.
  z.run.keyText = mono ? "M" : "C";
  LoadArtworkFiles(z);
  switch (screen) {
    case PreviewScreen::Title:
      Title(z, level);
      break;
    case PreviewScreen::Play:
      Play(z, level);
      break;
    case PreviewScreen::Board:
      Board(z);
      break;
  }
  // What the player sees: video memory under the palette the screen faded in to.
  out.width = kScreenWidth;
  out.height = kScreenHeight;
  out.pixels.assign(pc.VideoMemory(), pc.VideoMemory() + kScreenBytes);
  out.palette.fill(0);
  for (size_t i = 3; i < out.palette.size(); ++i) out.palette[i] = Scale6To8(pc.Palette()[i]);
  return true;
}

}  // namespace zoks::tools
