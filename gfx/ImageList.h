// Image lists: images one after another, each optionally followed by a palette chunk, ended by
// "*EOF"; the walk that finds image n, and the four ways of putting an image on the screen.
//
// Lists come from files that players may damage or replace, so the walk never reads past the
// buffer it is given: an image number past the list's end, or an image whose pixels would run
// past the buffer, is not found and draws nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "gfx/Screen.h"

namespace zoks {

using ByteView = std::span<const uint8_t>;

inline constexpr uint8_t kPaletteTag[4] = {'p', 'a', 'l', 't'};
inline constexpr uint8_t kEndMarker[4] = {'*', 'E', 'O', 'F'};
inline constexpr size_t kPaletteChunkBytes = 772;
inline constexpr size_t kImageHeaderBytes = 4;

struct ImageView {
  int width = 0;
  int height = 0;
  size_t pixelOffset = 0;  // of the first pixel byte within the list
};

// True when the 4 bytes at `at` exist and equal the tag.
bool TagAt(ByteView list, size_t at, const uint8_t (&tag)[4]);
// Image n (numbered from 1; 0 and below give image 1), or nothing when the list does not hold it.
std::optional<ImageView> FindImage(int n, ByteView list);

void DrawImage(Screen& screen, int n, int x, int y, ByteView list);
void XorImage(Screen& screen, int n, int x, int y, ByteView list);
void DrawImageTransparent(Screen& screen, int n, int x, int y, ByteView list);
// Draws the image rising from its bottom edge, two rows per pass (the score board's entrance).
void RevealImage(Screen& screen, int n, int x, int y, ByteView list);

}  // namespace zoks
