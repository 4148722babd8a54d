// The real PC's run: the command line's settings, SDL's start and end, and the game on top.
#include "platform/sdl/SdlRun.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>

#include "game/Flow.h"
#include "platform/sdl/SdlPc.h"

namespace zoks {

namespace {

extern "C" void OnQuitSignal(int) {
  RequestQuitFromSignal();
}

void CatchQuitSignals() {
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

double SecondsSinceMidnight() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
}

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

// SDL's subsystems for as long as the run lasts.
struct SdlSession {
  bool up = false;
  ~SdlSession() {
    if (up) SDL_Quit();
  }
};

}  // namespace

int RunSdl(const Options& options) {
  // A recorded run uses a fixed seed and the headless PC's time of day, so that
  // `zoks --headless --seed N --keys FILE` plays it again exactly.
  std::ofstream record;
  std::optional<uint64_t> seed = options.seed;
  if (!options.recordFile.empty()) {
    record.open(options.recordFile, std::ios::trunc);
    if (!record) {
      std::cerr << "zoks: cannot write the key script " << options.recordFile << ": "
                << std::strerror(errno) << "\n";
      return 2;
    }
    if (!seed) {
      seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) %
             1'000'000'000;
    }
    record << "# zoks key script, seed " << *seed << "\n";
    record << "# replay: zoks --headless --seed " << *seed;
    if (options.monitor) record << " --monitor " << *options.monitor;
    record << " --keys FILE\n" << std::flush;
  }
  if (!options.dataDir.empty() && ::chdir(options.dataDir.c_str()) != 0) {
    std::cerr << "zoks: cannot use the data folder " << options.dataDir << ": "
              << std::strerror(errno) << "\n";
    return 2;
  }

  // Ctrl+C and SIGTERM end the run the way closing the window does.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  CatchQuitSignals();
  SdlSession session;
  session.up = SDL_Init(0) == 0;
  std::string why;
  if (!session.up || !StartVideo(why)) {
    if (!session.up) why = SDL_GetError();
    std::cerr << "zoks: no display to open a window on (" << why
              << "); run zoks --headless to play without one\n";
    return 1;
  }
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);  // no gamepad support is no reason to stop
  if (options.sound) SDL_InitSubSystem(SDL_INIT_AUDIO);

  SdlSettings settings;
  settings.fullscreen = options.fullscreen;
  settings.scale = options.scale;
  settings.aspect = options.aspect;
  settings.sound = options.sound;
  settings.pauseWhenHidden = options.pauseWhenHidden;
  settings.record = record.is_open() ? &record : nullptr;
  SdlPc pc(settings);
  std::string error;
  if (!pc.Open(error)) {
    std::cerr << "zoks: " << error << "; run zoks --headless to play without a window\n";
    return 1;
  }
  if (seed) pc.FixSeed(*seed);
  pc.SwitchOn(record.is_open() ? 12 * 3600.0 : SecondsSinceMidnight());

  Zoks z(pc, std::cerr);
  if (options.monitor) {
    z.run.monitorAnswerGiven = true;
    z.run.monitorAnswer = std::string(1, *options.monitor);
  }
  return RunZoks(z);
}

}  // namespace zoks
