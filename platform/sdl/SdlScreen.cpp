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

// A blend of two colours, weight / 256 of b. Inlined even in debug builds: it runs for every
// pixel of a smoothed edge.
[[gnu::always_inline]] inline uint32_t Blend(uint32_t a, uint32_t b, uint32_t weight) {
  const uint32_t keep = 256 - weight;
  const uint32_t redBlue = (((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * weight) >> 8) & 0xFF00FFu;
  const uint32_t green = (((a & 0x00FF00u) * keep + (b & 0x00FF00u) * weight) >> 8) & 0x00FF00u;
  return 0xFF000000u | redBlue | green;
}

// The window pixels [first, last) whose taps show any of the frame pixels [s0, s1].
void WindowSpan(const std::vector<FilterTap>& taps, int s0, int s1, int& first, int& last) {
  const int m = static_cast<int>(taps.size());
  first = 0;
  while (first < m) {
    const FilterTap& t = taps[static_cast<size_t>(first)];
    if ((t.weight ? t.second : t.first) >= s0) break;
    ++first;
  }
  last = m;
  while (last > first && taps[static_cast<size_t>(last) - 1].first > s1) --last;
}

}  // namespace

SdlScreen::~SdlScreen() {
  if (enlarged_) SDL_DestroyTexture(enlarged_);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
}

bool SdlScreen::Open(SDL_Window* window, const SdlScreenSettings& settings, std::string& error) {
  window_ = window;
  settings_ = settings;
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
    // A window surface has no way to wait for the refresh.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    surface_ = SDL_GetWindowSurface(window_);
    if (surface_ && (surface_->format->format == SDL_PIXELFORMAT_RGB888 ||
                     surface_->format->format == SDL_PIXELFORMAT_ARGB8888)) {
      return true;
    }
    if (surface_) {
      error = std::string("cannot draw into the window: ") + SDL_GetError();
      return false;
    }
    // A display whose windows keep no pixels of their own for a program to draw into (Wayland):
    // the renderer draws, software or not.
    useSurface_ = false;
  }
  const Uint32 vsync = settings_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  renderer_ = SDL_CreateRenderer(window_, -1, vsync);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | vsync);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    error = std::string("cannot draw into the window: ") + SDL_GetError();
    return false;
  }
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    vsynced_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    targets_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
  }
  return true;
}

std::string SdlScreen::Describe() const {
  std::string how = "window surface";
  if (!useSurface_) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    how = std::string("renderer ") + (info.name ? info.name : "?");
    if (vsynced_) how += ", vsync";
  }
  return how + ", " + PictureFilterName(settings_.filter);
}

void SdlScreen::Resized() {
  if (useSurface_) {
    surface_ = SDL_GetWindowSurface(window_);
    shownW_ = shownH_ = 0;  // everything is drawn again
  }
}

bool SdlScreen::Show(const uint32_t* frame, int w, int h, bool redraw) {
  return useSurface_ ? ShowOnSurface(frame, w, h, redraw) : ShowRendered(frame, w, h);
}

bool SdlScreen::ShowRendered(const uint32_t* frame, int w, int h) {
  if (!texture_ || textureW_ != w || textureH_ != h) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!texture_) return false;
    textureW_ = w;
    textureH_ = h;
  }
  SDL_UpdateTexture(texture_, nullptr, frame, w * static_cast<int>(sizeof(uint32_t)));
  // The drawable's real pixels: on a hi-DPI display more than the window's size in points.
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  drawnW_ = ow;
  drawnH_ = oh;
  const PictureBox box = FitPicture(ow, oh, settings_.aspect, settings_.filter);
  const SDL_Rect rect{box.x, box.y, box.w, box.h};
  SDL_Texture* shown = texture_;
  SDL_ScaleMode mode =
      settings_.filter == PictureFilter::Nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
  if (settings_.filter == PictureFilter::Sharp) {
    const int ew = w * WholeFactor(w, box.w);
    const int eh = h * WholeFactor(h, box.h);
    if (ew == box.w && eh == box.h) {
      mode = SDL_ScaleModeNearest;  // a whole multiple: nothing left to filter
    } else if (targets_) {
      // The whole-number enlargement with nearest pixels, into a texture filtered from there.
      if (!enlarged_ || enlargedW_ != ew || enlargedH_ != eh) {
        if (enlarged_) SDL_DestroyTexture(enlarged_);
        enlarged_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                      ew, eh);
        enlargedW_ = ew;
        enlargedH_ = eh;
        if (enlarged_) SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
      }
      if (enlarged_ && SDL_SetRenderTarget(renderer_, enlarged_) == 0) {
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        shown = enlarged_;
      }
    }
  }
  SDL_SetTextureScaleMode(shown, mode);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, shown, nullptr, &rect);
  SDL_RenderPresent(renderer_);
  return true;
}

const uint32_t* SdlScreen::FilteredRow(const uint32_t* frame, int w, int row, int dx0, int dx1,
                                       int keepRow) {
  for (CachedRow& c : rowCache_) {
    if (c.row == row) return c.pixels.data();
  }
  // The row being blended with stays.
  const size_t slot = rowCache_[0].row == keepRow ? 1 : 0;
  CachedRow& c = rowCache_[slot];
  c.row = row;
  c.pixels.resize(columnTaps_.size());
  const uint32_t* in = frame + static_cast<size_t>(row) * static_cast<size_t>(w);
  const FilterTap* taps = columnTaps_.data();
  uint32_t* out = c.pixels.data();
  for (int dx = dx0; dx < dx1; ++dx) {
    const FilterTap& t = taps[dx];
    const uint32_t a = in[t.first] | 0xFF000000u;
    out[dx] = t.weight ? Blend(a, in[t.second], static_cast<uint32_t>(t.weight)) : a;
  }
  return out;
}

bool SdlScreen::ShowOnSurface(const uint32_t* frame, int w, int h, bool redraw) {
  if (!surface_) surface_ = SDL_GetWindowSurface(window_);
  if (!surface_ || surface_->w <= 0 || surface_->h <= 0) return false;
  drawnW_ = surface_->w;
  drawnH_ = surface_->h;
  const PictureBox box = FitPicture(surface_->w, surface_->h, settings_.aspect, settings_.filter);
  const bool whole = redraw || shownW_ != w || shownH_ != h || box.w != shownBox_.w ||
                     box.h != shownBox_.h || box.x != shownBox_.x || box.y != shownBox_.y;
  if (whole) {
    FilterTaps(w, box.w, settings_.filter, columnTaps_);
    FilterTaps(h, box.h, settings_.filter, rowTaps_);
    shownBox_ = box;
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
    if (y1 < 0) return false;  // nothing changed
  }
  shown_.assign(frame, frame + static_cast<size_t>(w) * static_cast<size_t>(h));
  shownW_ = w;
  shownH_ = h;

  // The window pixels that show any changed frame pixel.
  int dx0 = 0, dx1 = 0, dy0 = 0, dy1 = 0;
  WindowSpan(columnTaps_, x0, x1, dx0, dx1);
  WindowSpan(rowTaps_, y0, y1, dy0, dy1);
  for (CachedRow& c : rowCache_) c.row = -1;

  if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
  if (whole) SDL_FillRect(surface_, nullptr, 0);
  auto* pixels = static_cast<uint8_t*>(surface_->pixels);
  const size_t span = static_cast<size_t>(std::max(0, dx1 - dx0));
  for (int dy = dy0; dy < dy1; ++dy) {
    const FilterTap& t = rowTaps_[static_cast<size_t>(dy)];
    uint32_t* out =
        reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(box.y + dy) * surface_->pitch) +
        box.x;
    const uint32_t* a = FilteredRow(frame, w, t.first, dx0, dx1, -1);
    if (!t.weight) {
      std::memcpy(out + dx0, a + dx0, span * sizeof(uint32_t));
      continue;
    }
    const uint32_t* b = FilteredRow(frame, w, t.second, dx0, dx1, t.first);
    for (int dx = dx0; dx < dx1; ++dx) {
      out[dx] = Blend(a[dx], b[dx], static_cast<uint32_t>(t.weight));
    }
  }
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  if (whole) {
    SDL_UpdateWindowSurface(window_);
  } else {
    const SDL_Rect dirty{box.x + dx0, box.y + dy0, dx1 - dx0, dy1 - dy0};
    SDL_UpdateWindowSurfaceRects(window_, &dirty, 1);
  }
  return true;
}

}  // namespace zoks
