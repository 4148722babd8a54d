// Drawing the frame into the window, through the renderer or straight into its pixels.
#include "platform/sdl/SdlScreen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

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

// Whether this computer has no graphics device a program could draw with: on Linux every driver
// that draws in hardware (the kernel's DRM drivers, NVIDIA's own) gives its programs a device
// node in /dev. Without one, any renderer SDL offers draws in software, and the window's own
// pixels are the cheaper way, which is known without loading OpenGL to ask it (a software
// OpenGL takes longer to start than the rest of the game's start-up together).
bool NoGraphicsDevice() {
#ifdef __linux__
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return false;
  }
  return !std::filesystem::exists("/dev/nvidia0", ec) &&
         !std::filesystem::exists("/dev/nvidiactl", ec);
#else
  return false;
#endif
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
  if (!rendererNamed && surfaceFits && NoGraphicsDevice()) {
    useSurface_ = true;
  } else if (!rendererNamed && surfaceFits) {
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
    scaler_.Forget();  // everything is drawn again
  }
}

bool SdlScreen::Show(const Frame& frame, bool redraw) {
  return useSurface_ ? ShowOnSurface(frame, redraw) : ShowRendered(frame);
}

bool SdlScreen::ShowRendered(const Frame& frame) {
  const int w = frame.width, h = frame.height;
  if (!texture_ || textureW_ != w || textureH_ != h) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!texture_) return false;
    textureW_ = w;
    textureH_ = h;
  }
  SDL_UpdateTexture(texture_, nullptr, frame.pixels.data(), w * static_cast<int>(sizeof(uint32_t)));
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

bool SdlScreen::ShowOnSurface(const Frame& frame, bool redraw) {
  if (!surface_) surface_ = SDL_GetWindowSurface(window_);
  if (!surface_ || surface_->w <= 0 || surface_->h <= 0) return false;
  drawnW_ = surface_->w;
  drawnH_ = surface_->h;
  const PictureBox box = FitPicture(surface_->w, surface_->h, settings_.aspect, settings_.filter);
  if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
  const PixelTarget target{static_cast<uint8_t*>(surface_->pixels), surface_->w, surface_->h,
                           static_cast<size_t>(surface_->pitch)};
  const PictureBox drawn = scaler_.Draw(frame, box, settings_.filter, target, redraw);
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  if (drawn.w <= 0 || drawn.h <= 0) return false;  // nothing changed
  if (drawn.w == surface_->w && drawn.h == surface_->h) {
    SDL_UpdateWindowSurface(window_);
  } else {
    const SDL_Rect dirty{drawn.x, drawn.y, drawn.w, drawn.h};
    SDL_UpdateWindowSurfaceRects(window_, &dirty, 1);
  }
  return true;
}

}  // namespace zoks
