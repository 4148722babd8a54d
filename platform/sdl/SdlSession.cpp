// SDL's start and end around a run of the real PC.
#include "platform/sdl/SdlSession.h"

#include <SDL.h>
#ifdef __unix__
#include <dlfcn.h>
#endif

#include <cstdlib>

#include "platform/sdl/SdlPc.h"

namespace zoks {

namespace {

// Starts SDL's video on a real display. SDL would fall back to drawing into memory when there is
// none, and the game would then wait for keys nobody can type, so those drivers are skipped
// unless SDL_VIDEODRIVER asks for one by name. Wayland is not tried without a place for its
// socket (it would only print a complaint).
bool StartVideo(std::string& why) {
  const char* forced = std::getenv("SDL_VIDEODRIVER");
  if (forced && *forced) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    why = SDL_GetError();
    return false;
  }
  const bool waylandPossible = std::getenv("WAYLAND_DISPLAY") || std::getenv("XDG_RUNTIME_DIR");
  why = "no video driver";
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string name = SDL_GetVideoDriver(i);
    if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
    if (name == "wayland" && !waylandPossible) continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, name.c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    // The first driver's reason is the one that matters (X11's: no display).
    if (why == "no video driver") {
      const char* display = std::getenv("DISPLAY");
      why =
          name == "x11" && !(display && *display)
              ? std::string("DISPLAY is not set")
              : name + (name == "x11" ? std::string(" on ") + display : "") + ": " + SDL_GetError();
    }
  }
  return false;
}

// ALSA's library writes its complaints (no sound card, an unknown device) straight to the error
// stream while SDL looks for a sound device, many lines of them; the game says in one line of its
// own when there is no sound. So ALSA is given a handler that keeps quiet, before SDL loads it:
// SDL's own loading then finds this copy, handler in place. The library stays loaded for the run.
// (Only where there is ALSA: elsewhere SDL's sound drivers say nothing of their own.)
#ifdef __unix__
void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
    set(QuietAlsaError);
  }
}
#else
void QuietAlsa() {}
#endif

}  // namespace

SdlSession::~SdlSession() {
  if (up_) SDL_Quit();
}

bool SdlSession::Start(bool sound, std::string& why) {
  // The program catches Ctrl+C and SIGTERM itself, to end the run the way closing the window does.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  up_ = SDL_Init(0) == 0;
  if (!up_) {
    why = SDL_GetError();
    return false;
  }
  if (!StartVideo(why)) return false;
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);  // no gamepad support is no reason to stop
  if (sound) {
    QuietAlsa();
    SDL_InitSubSystem(SDL_INIT_AUDIO);
  }
  return true;
}

std::unique_ptr<Pc> OpenSdlPc(const SdlSettings& settings, double secondsSinceMidnight,
                              std::string& error) {
  auto pc = std::make_unique<SdlPc>(settings);
  if (!pc->Open(error)) return nullptr;
  pc->SwitchOn(secondsSinceMidnight);
  return pc;
}

}  // namespace zoks
