// Mock screens drawn with the game's own operations from the artwork files.
#include "tools/Preview.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "game/State.h"
#include "gfx/AssetFile.h"
#include "gfx/ImageList.h"
#include "gfx/Picture.h"
#include "gfx/Screen.h"
#include "gfx/Text.h"

namespace zoks::tools {

namespace {

using Buffer = std::vector<uint8_t>;

// A file as the game's loader leaves it, in a buffer of the game's capacity.
bool Load(const std::string& dir, const std::string& name, size_t capacity, Buffer& buffer,
          std::string& error) {
  const std::string path = (std::filesystem::path(dir) / name).string();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  Buffer bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() + 4 > capacity) {
    error = path + " does not fit its buffer";
    return false;
  }
  buffer.assign(capacity, 0);
  std::copy(bytes.begin(), bytes.end(), buffer.begin());
  const uint8_t marker[4] = {'*', 'E', 'O', 'F'};
  std::copy(marker, marker + 4, buffer.begin() + static_cast<std::ptrdiff_t>(bytes.size()));
  return true;
}

bool Unpack(const std::string& dir, const std::string& name, size_t loadCapacity,
            size_t listCapacity, Buffer& list, std::string& error) {
  Buffer packed;
  if (!Load(dir, name, loadCapacity, packed, error)) return false;
  list.assign(listCapacity, 0);
  UnpackImageList(packed, list);
  return true;
}

// The palette chunk after image n of the list, as 8-bit levels.
bool PaletteAfter(const Buffer& list, int n, std::array<uint8_t, 768>& palette,
                  std::string& error) {
  const std::optional<ImageView> image = FindImage(n, list);
  if (!image) {
    error = "no image " + std::to_string(n) + " for its palette";
    return false;
  }
  const size_t at = image->pixelOffset + static_cast<size_t>(image->width * image->height);
  if (!TagAt(list, at, kPaletteTag) || at + kPaletteChunkBytes > list.size()) {
    error = "no palette after image " + std::to_string(n);
    return false;
  }
  palette.fill(0);
  for (size_t i = 0; i < 765; ++i) palette[3 + i] = Scale6To8(list[at + 4 + i]);
  return true;
}

void Shadowed(Screen& s, int colour, int sx, int sy, int x, int y, std::string_view text) {
  DrawText(s, 0, sx, sy, x + 1, y + 1, text);
  DrawText(s, colour, sx, sy, x, y, text);
}

bool Title(const std::string& dir, int level, Screen& s, std::array<uint8_t, 768>& palette,
           std::string& error) {
  Buffer pal, packed;
  if (!Load(dir, "Pal.pat", capacity::kPaletteList, pal, error) ||
      !Load(dir, "Pic6.pac", capacity::kPackedPicture[5], packed, error) ||
      !PaletteAfter(pal, 1, palette, error))
    return false;
  auto decoder = std::make_unique<LzwDecoder>();
  Buffer picture(capacity::kPictureBuffer);
  DecodePackedPicture(*decoder, packed, picture);
  // The cursor as the game builds it, XORed at the chosen level.
  FillBox(s, 0, 150, 23, 173, 13);
  FillBox(s, 2, 152, 21, 171, 12);
  Buffer cursor(capacity::kCursorImage);
  CaptureRect(s, 0, 150, 23, 173, cursor);
  std::copy(picture.begin() + 4, picture.begin() + 64004, s.target);
  XorImage(s, 1, 99 + 24 * level, 119, cursor);
  return true;
}

bool Play(const std::string& dir, int level, bool mono, Screen& s,
          std::array<uint8_t, 768>& palette, std::string& error) {
  Buffer pal, packed, pieces, box, panel;
  const std::string picture = "Pic" + std::to_string(level + 1) + ".pac";
  if (!Load(dir, "Pal.pat", capacity::kPaletteList, pal, error) ||
      !Load(dir, picture, capacity::kPackedPicture[level], packed, error) ||
      !PaletteAfter(pal, level + 2, palette, error) ||
      !Unpack(dir, mono ? "Ball26.pac" : "Ball.pac", capacity::kWellBuffer, capacity::kPieceList,
              pieces, error) ||
      !Unpack(dir, "Box.pac", capacity::kBoxPacked, capacity::kWellBuffer, box, error) ||
      !Unpack(dir, "Gscr.pac", capacity::kPanelPacked, capacity::kPanelList, panel, error))
    return false;
  auto decoder = std::make_unique<LzwDecoder>();
  Buffer decoded(capacity::kPictureBuffer);
  DecodePackedPicture(*decoder, packed, decoded);
  std::copy(decoded.begin() + 4, decoded.begin() + 64004, s.target);
  Shadowed(s, 14, 1, 1, 260, 179, "By");
  Shadowed(s, 14, 1, 1, 274, 189, "Tavik");
  Buffer previewBackground(capacity::kPreviewBackground);
  CaptureRect(s, 283, 12, 297, 71, previewBackground);
  DrawImage(s, 1, 138, 4, box);
  // A well in mid-game: a few settled rows and a column on its way down.
  static constexpr int kSettled[5][7] = {{0, 0, 0, 0, 0, 3, 0},
                                         {0, 2, 0, 0, 5, 3, 0},
                                         {4, 2, 1, 0, 5, 1, 2},
                                         {4, 3, 1, 2, 2, 4, 5},
                                         {1, 5, 3, 4, 1, 3, 2}};
  for (int r = 0; r < 5; ++r) {
    for (int k = 0; k < 7; ++k) {
      if (kSettled[r][k]) DrawImage(s, kSettled[r][k], 146 + 15 * k, 12 + 15 * (7 + r), pieces);
    }
  }
  for (int i = 0; i < 3; ++i) DrawImage(s, 3 - i + (i == 1 ? 2 : 0), 191, 42 + 15 * i, pieces);
  // A line of three vanishing with its flash.
  DrawText(s, 6, 1, 1, 146 + 15 * 2 + 4, 12 + 15 * 9 + 5, "X");
  DrawText(s, 6, 1, 1, 146 + 15 * 2 + 4, 12 + 15 * 10 + 5, "X");
  // The preview of the next column.
  DrawImage(s, 1, 283, 12, previewBackground);
  FillBox(s, 283, 12, 297, 15 * 3 + 11, 6);
  const int next[3] = {2, 4, 1};
  for (int i = 0; i < 3; ++i) DrawImageTransparent(s, next[i], 283, 15 * 3 - 3 - 15 * i, pieces);
  // The panel as the game draws it.
  DrawImageTransparent(s, 1, 2, 1, panel);
  XorImage(s, 1, 2, 1, panel);
  DrawImageTransparent(s, 1, 1, 0, panel);
  DrawText(s, 0, 1, 2, 72, 1, "12840");
  DrawText(s, 14, 1, 2, 71, 0, "12840");
  const std::string levelText = std::to_string(level + 1);
  DrawText(s, 0, 1, 2, 72, 35, levelText);
  DrawText(s, 12, 1, 2, 71, 34, levelText);
  DrawText(s, 0, 1, 2, 72, 18, "1520");
  DrawText(s, 13, 1, 2, 71, 17, "1520");
  return true;
}

bool Board(const std::string& dir, Screen& s, std::array<uint8_t, 768>& palette,
           std::string& error) {
  Buffer list;
  if (!Unpack(dir, "Sboard.pac", capacity::kScoreBoardPacked, capacity::kPictureBuffer, list,
              error) ||
      !PaletteAfter(list, 1, palette, error))
    return false;
  const std::optional<ImageView> image = FindImage(1, list);
  if (!image || image->width > 320 || image->height > 199) {
    error = "the board's image 1 does not fit the screen";
    return false;
  }
  ClearScreen(s);
  const int bx = (320 - image->width) / 2, by = (200 - image->height) / 2;
  RevealImage(s, 1, bx, by, list);
  const int background = ReadPixel(s, 160, 100);
  static const char* kNames[5] = {"Tavik       ", "Ruby        ", "____________", "Jade        ",
                                  "Noname      "};
  static const char* kScores[5] = {"12840", " 9310", " 5120", " 2200", "  640"};
  for (int i = 0; i < 5; ++i) {
    const int y = 95 + 12 * i;
    const std::string place = std::string(" ") + static_cast<char>('1' + i) + ".";
    Shadowed(s, 10, 1, 1, 16, y, place);
    Shadowed(s, 9, 1, 1, 40, y, kNames[i]);
    DrawText(s, 0, 2, 1, 192, y + 1, kScores[i]);
    DrawText(s, 11, 2, 1, 190, y, kScores[i]);
  }
  DrawText(s, background, 1, 1, 40, 119, "_");
  DrawText(s, 9, 1, 1, 40, 119, "*");
  DrawText(s, 0, 1, 2, 40, 170, "Do you want to play again?(Y/N)");
  DrawText(s, 14, 1, 2, 39, 169, "Do you want to play again?(Y/N)");
  return true;
}

}  // namespace

bool RenderPreview(const std::string& dir, PreviewScreen screen, int level, bool mono,
                   IndexedPicture& out, std::string& error) {
  if (level < 0 || level > 4) {
    error = "level must be 1 to 5";
    return false;
  }
  Buffer video(kScreenBytes, 0);
  Screen s;
  s.target = video.data();
  for (int r = 0; r < kScreenHeight; ++r) s.rowTable[r] = static_cast<uint16_t>(r * kScreenWidth);
  bool ok = false;
  switch (screen) {
    case PreviewScreen::Title:
      ok = Title(dir, level, s, out.palette, error);
      break;
    case PreviewScreen::Play:
      ok = Play(dir, level, mono, s, out.palette, error);
      break;
    case PreviewScreen::Board:
      ok = Board(dir, s, out.palette, error);
      break;
  }
  if (!ok) return false;
  out.width = kScreenWidth;
  out.height = kScreenHeight;
  out.pixels = video;
  return true;
}

}  // namespace zoks::tools
