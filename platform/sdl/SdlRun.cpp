// The real PC's run: the command line's settings, SDL's start and end, and the game on top.
#include "platform/sdl/SdlRun.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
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
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::cerr << "zoks: no display to open a window on (" << SDL_GetError()
              << "); run zoks --headless to play without one\n";
    return 1;
  }
  session.up = true;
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
