// The window's picture: a frame of 320 x 200 (graphics) or 640 x 400 (text) colours shown at
// 4:3 or with square pixels, scaled by nearest neighbour into the largest whole multiple that
// fits, letterboxed. Drawn through SDL's renderer where the graphics hardware does the work; with
// only a software renderer, drawn straight into the window's own pixels, redrawing just the part
// of the picture that changed.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zoks {

// Where a picture goes in an output of w x h pixels: the largest whole multiple of its 4:3
// (aspect) or 8:5 shape that fits, centred; smaller than one multiple, the largest rectangle of
// that shape.
SDL_Rect PictureRect(int w, int h, bool aspect);

class SdlScreen {
 public:
  SdlScreen() = default;
  ~SdlScreen();
  SdlScreen(const SdlScreen&) = delete;
  SdlScreen& operator=(const SdlScreen&) = delete;

  // Chooses how to draw into the window. False with a reason when nothing works.
  bool Open(SDL_Window* window, bool aspect, std::string& error);
  // Shows the frame: w x h pixels of 0xAARRGGBB, rows top first. `redraw` draws all of it even
  // where it looks as before (the window was uncovered or resized).
  void Show(const uint32_t* frame, int w, int h, bool redraw);
  // The window's size changed: its pixels must be fetched again.
  void Resized();
  // For messages: "renderer opengl" or "window surface".
  std::string Describe() const;

 private:
  void ShowRendered(const uint32_t* frame, int w, int h);
  void ShowOnSurface(const uint32_t* frame, int w, int h, bool redraw);

  SDL_Window* window_ = nullptr;
  bool aspect_ = true;
  // The renderer's way.
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureW_ = 0, textureH_ = 0;
  // The window surface's way: the frame now shown, to find what changed.
  bool useSurface_ = false;
  SDL_Surface* surface_ = nullptr;
  std::vector<uint32_t> shown_;
  int shownW_ = 0, shownH_ = 0;
  std::vector<int> firstColumn_;  // for each frame column, the first window column it covers
  std::vector<int> firstRow_;     // likewise for rows; one more entry than the frame has
};

}  // namespace zoks
