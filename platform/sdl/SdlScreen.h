// The window's picture: a frame of 320 x 200 (graphics) or 640 x 400 (text) colours shown at
// 4:3 or with square pixels in the window's real pixels (its drawable, which on a hi-DPI display
// has more pixels than the window has points), filtered sharp, nearest or linear. Drawn through
// SDL's renderer where the graphics hardware does the work, in step with the display's refresh
// when vsync is asked for; with only a software renderer, drawn straight into the window's own
// pixels, redrawing just the part of the picture that changed.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "platform/FrameComposer.h"
#include "platform/PictureFit.h"
#include "platform/PictureScaler.h"

namespace zoks {

struct SdlScreenSettings {
  bool aspect = true;
  PictureFilter filter = PictureFilter::Sharp;
  bool vsync = true;
};

class SdlScreen {
 public:
  SdlScreen() = default;
  ~SdlScreen();
  SdlScreen(const SdlScreen&) = delete;
  SdlScreen& operator=(const SdlScreen&) = delete;

  // Chooses how to draw into the window. False with a reason when nothing works.
  bool Open(SDL_Window* window, const SdlScreenSettings& settings, std::string& error);
  // Shows the frame (PixelOrder::Argb). `redraw` draws all of it even
  // where it looks as before (the window was uncovered or resized). False when nothing needed
  // showing.
  bool Show(const Frame& frame, bool redraw);
  // The window's size changed: its pixels must be fetched again.
  void Resized();
  // Whether a present waits for the display's refresh (the driver may still not honour it).
  bool Vsynced() const { return vsynced_; }
  // For messages: "renderer opengl, vsync, sharp" or "window surface, sharp".
  std::string Describe() const;
  // The real pixels the picture was last fitted into: the window's drawable.
  int DrawnWidth() const { return drawnW_; }
  int DrawnHeight() const { return drawnH_; }

 private:
  bool ShowRendered(const Frame& frame);
  bool ShowOnSurface(const Frame& frame, bool redraw);

  SDL_Window* window_ = nullptr;
  SdlScreenSettings settings_;
  bool vsynced_ = false;
  int drawnW_ = 0, drawnH_ = 0;
  // The renderer's way: the frame as a texture, and for sharp scaling the whole-number
  // enlargement of it that is then filtered to the last fraction.
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureW_ = 0, textureH_ = 0;
  SDL_Texture* enlarged_ = nullptr;
  int enlargedW_ = 0, enlargedH_ = 0;
  bool targets_ = false;  // the renderer can draw into a texture
  // The window surface's way: the software scaler, which redraws only what changed.
  bool useSurface_ = false;
  SDL_Surface* surface_ = nullptr;
  PictureScaler scaler_;
};

}  // namespace zoks
