// Drawing the frame into the window, through the renderer or straight into its pixels.
#include "platform/sdl/SdlScreen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace zoks {

namespace {

// Whether the renderer draws with a software rasterizer (an OpenGL without graphics hardware,
// as under a virtual X server or in many virtual machines): there every frame costs the
// processor a scaled copy of the whole window, so the window surface, where only the changed
// part is copied, is cheaper.
bool DrawsInSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return true;
  if (info.flags & SDL_RENDERER_SOFTWARE) return true;
  const std::string name = info.name ? info.name : "";
  if (name.rfind("opengl", 0) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return false;
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* text = getString(kGlRenderer);
  if (!text) return false;
  const std::string gl(reinterpret_cast<const char*>(text));
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
    if (gl.find(soft) != std::string::npos) return true;
  }
  return false;
}

// For each of n frame pixels, the first of m window pixels showing it, by nearest neighbour
// sampling at pixel centres (window pixel d shows frame pixel floor((d + 1/2) n / m)); entry n
// is m.
void FirstCovering(int n, int m, std::vector<int>& first) {
  first.assign(static_cast<size_t>(n) + 1, m);
  for (int d = m - 1; d >= 0; --d) {
    const int s =
        static_cast<int>((static_cast<int64_t>(2 * d + 1) * n) / (2 * static_cast<int64_t>(m)));
    first[static_cast<size_t>(s)] = d;
  }
  // Frame pixels no window pixel shows (a window smaller than the frame) start where the next does.
  for (int s = n - 1; s >= 0; --s) {
    first[static_cast<size_t>(s)] =
        std::min(first[static_cast<size_t>(s)], first[static_cast<size_t>(s) + 1]);
  }
}

}  // namespace

SDL_Rect PictureRect(int w, int h, bool aspect) {
  const int uw = 320;
  const int uh = aspect ? 240 : 200;
  const int scale = std::min(w / uw, h / uh);
  SDL_Rect r{};
  if (scale >= 1) {
    // Whole multiples keep every pixel the same width; at 4:3 every fifth row is repeated.
    r.w = uw * scale;
    r.h = uh * scale;
  } else if (static_cast<int64_t>(w) * uh < static_cast<int64_t>(h) * uw) {
    r.w = w;
    r.h = w * uh / uw;
  } else {
    r.h = h;
    r.w = h * uw / uh;
  }
  r.x = (w - r.w) / 2;
  r.y = (h - r.h) / 2;
  return r;
}

SdlScreen::~SdlScreen() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
}

bool SdlScreen::Open(SDL_Window* window, bool aspect, std::string& error) {
  window_ = window;
  aspect_ = aspect;
  // A renderer named in SDL_RENDER_DRIVER is always used as asked.
  const char* named = std::getenv("SDL_RENDER_DRIVER");
  const bool rendererNamed = named && *named;
  const Uint32 format = SDL_GetWindowPixelFormat(window);
  const bool surfaceFits = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
  if (!rendererNamed && surfaceFits) {
    // A probe in a hidden window of its own: the game's window, once it has had a renderer,
    // would not give its surface any more.
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_HIDDEN);
    if (probe) {
      if (SDL_Renderer* r = SDL_CreateRenderer(probe, -1, 0)) {
        useSurface_ = DrawsInSoftware(r);
        SDL_DestroyRenderer(r);
      } else {
        useSurface_ = true;
      }
      SDL_DestroyWindow(probe);
    }
  }
  if (useSurface_) {
    // Straight into the window's pixels (on X11 shared memory), not through another texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    surface_ = SDL_GetWindowSurface(window_);
    if (surface_ && (surface_->format->format == SDL_PIXELFORMAT_RGB888 ||
                     surface_->format->format == SDL_PIXELFORMAT_ARGB8888)) {
      return true;
    }
    error = std::string("cannot draw into the window: ") + SDL_GetError();
    return false;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    error = std::string("cannot draw into the window: ") + SDL_GetError();
    return false;
  }
  return true;
}

std::string SdlScreen::Describe() const {
  if (useSurface_) return "window surface";
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  return std::string("renderer ") + (info.name ? info.name : "?");
}

void SdlScreen::Resized() {
  if (useSurface_) {
    surface_ = SDL_GetWindowSurface(window_);
    shownW_ = shownH_ = 0;  // everything is drawn again
  }
}

void SdlScreen::Show(const uint32_t* frame, int w, int h, bool redraw) {
  if (useSurface_) {
    ShowOnSurface(frame, w, h, redraw);
  } else {
    ShowRendered(frame, w, h);
  }
}

void SdlScreen::ShowRendered(const uint32_t* frame, int w, int h) {
  if (!texture_ || textureW_ != w || textureH_ != h) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!texture_) return;
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    textureW_ = w;
    textureH_ = h;
  }
  SDL_UpdateTexture(texture_, nullptr, frame, w * static_cast<int>(sizeof(uint32_t)));
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  const SDL_Rect rect = PictureRect(ow, oh, aspect_);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &rect);
  SDL_RenderPresent(renderer_);
}

void SdlScreen::ShowOnSurface(const uint32_t* frame, int w, int h, bool redraw) {
  if (!surface_) surface_ = SDL_GetWindowSurface(window_);
  if (!surface_ || surface_->w <= 0 || surface_->h <= 0) return;
  const SDL_Rect rect = PictureRect(surface_->w, surface_->h, aspect_);
  const bool whole = redraw || shownW_ != w || shownH_ != h;
  if (whole) {
    FirstCovering(w, rect.w, firstColumn_);
    FirstCovering(h, rect.h, firstRow_);
  }
  // The box of frame pixels that changed.
  int x0 = 0, x1 = w - 1, y0 = 0, y1 = h - 1;
  if (!whole) {
    y0 = h;
    y1 = -1;
    x0 = w;
    x1 = -1;
    for (int y = 0; y < h; ++y) {
      const uint32_t* now = frame + static_cast<size_t>(y) * static_cast<size_t>(w);
      const uint32_t* was = shown_.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
      if (std::memcmp(now, was, static_cast<size_t>(w) * sizeof(uint32_t)) == 0) continue;
      y0 = std::min(y0, y);
      y1 = y;
      int a = 0;
      while (now[a] == was[a]) ++a;
      int b = w - 1;
      while (now[b] == was[b]) --b;
      x0 = std::min(x0, a);
      x1 = std::max(x1, b);
    }
    if (y1 < 0) return;  // nothing changed
  }
  shown_.assign(frame, frame + static_cast<size_t>(w) * static_cast<size_t>(h));
  shownW_ = w;
  shownH_ = h;

  if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
  if (whole) SDL_FillRect(surface_, nullptr, 0);
  const int dx0 = firstColumn_[static_cast<size_t>(x0)];
  const int dx1 = firstColumn_[static_cast<size_t>(x1) + 1];  // one past the last
  const int dy0 = firstRow_[static_cast<size_t>(y0)];
  const int dy1 = firstRow_[static_cast<size_t>(y1) + 1];
  auto* pixels = static_cast<uint8_t*>(surface_->pixels);
  const auto rowAt = [&](int dy) {
    return reinterpret_cast<uint32_t*>(pixels +
                                       static_cast<ptrdiff_t>(rect.y + dy) * surface_->pitch) +
           rect.x;
  };
  for (int sy = y0; sy <= y1; ++sy) {
    const int top = firstRow_[static_cast<size_t>(sy)];
    const int bottom = firstRow_[static_cast<size_t>(sy) + 1];
    if (top >= bottom) continue;  // a frame row no window row shows
    uint32_t* out = rowAt(top);
    const uint32_t* in = frame + static_cast<size_t>(sy) * static_cast<size_t>(w);
    for (int sx = x0; sx <= x1; ++sx) {
      const uint32_t colour = in[sx] | 0xFF000000u;
      for (int dx = firstColumn_[static_cast<size_t>(sx)];
           dx < firstColumn_[static_cast<size_t>(sx) + 1]; ++dx) {
        out[dx] = colour;
      }
    }
    for (int dy = top + 1; dy < bottom; ++dy) {
      std::memcpy(rowAt(dy) + dx0, out + dx0, static_cast<size_t>(dx1 - dx0) * sizeof(uint32_t));
    }
  }
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  if (whole) {
    SDL_UpdateWindowSurface(window_);
  } else {
    const SDL_Rect dirty{rect.x + dx0, rect.y + dy0, dx1 - dx0, dy1 - dy0};
    SDL_UpdateWindowSurfaceRects(window_, &dirty, 1);
  }
}

}  // namespace zoks
