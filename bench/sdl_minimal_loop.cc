// The smallest window program a game could be, for the window benchmarks to compare the game
// with: one window drawn the way the game draws (the same screen code, so the same renderer),
// events polled every millisecond, and the next 70 Hz frame shown. Each key turns a box the
// size of the game's level cursor from one colour to the other. Ends on the window's close,
// Escape, or after --seconds.
// Usage: sdl_minimal_loop [--scale N] [--seconds S] [--filter F] [--vsync off]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sdl/SdlScreen.h"

int main(int argc, char** argv) {
  int scale = 3;
  double seconds = 0;
  zoks::SdlScreenSettings settings;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    if (arg == "--scale") {
      scale = std::atoi(argv[i + 1]);
    } else if (arg == "--seconds") {
      seconds = std::atof(argv[i + 1]);
    } else if (arg == "--filter") {
      settings.filter = zoks::ParsePictureFilter(argv[i + 1]).value_or(settings.filter);
    } else if (arg == "--vsync") {
      settings.vsync = std::strcmp(argv[i + 1], "off") != 0;
    }
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "sdl_minimal_loop: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320 * scale,
                       240 * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    std::fprintf(stderr, "sdl_minimal_loop: %s\n", SDL_GetError());
    return 1;
  }
  int status = 0;
  {
    zoks::SdlScreen screen;
    std::string error;
    if (!screen.Open(window, settings, error)) {
      std::fprintf(stderr, "sdl_minimal_loop: %s\n", error.c_str());
      status = 1;
    } else {
      std::fprintf(stderr, "sdl_minimal_loop: %s\n", screen.Describe().c_str());
      zoks::Frame frame;
      frame.width = 320;
      frame.height = 200;
      frame.pixels.assign(320 * 200, 0xFF202080u);
      bool light = false;
      bool redraw = true;
      const Uint64 hz = SDL_GetPerformanceFrequency();
      const Uint64 start = SDL_GetPerformanceCounter();
      Uint64 next = start;
      const Uint64 frameTicks = hz * 14286 / 1'000'000;
      for (bool running = true; running;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
          if (event.type == SDL_QUIT) running = false;
          if (event.type == SDL_WINDOWEVENT) {
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) screen.Resized();
            redraw = true;
          }
          if (event.type == SDL_KEYDOWN) {
            if (event.key.keysym.sym == SDLK_ESCAPE) running = false;
            // A box the size of the game's level cursor and the step it moves.
            light = !light;
            for (int y = 119; y < 143; ++y) {
              for (int x = 99; x < 147; ++x) {
                frame.pixels[static_cast<size_t>(y * 320 + x)] = light ? 0xFFE0C040u : 0xFF202080u;
              }
            }
          }
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        if (now >= next) {
          screen.Show(frame, redraw);
          redraw = false;
          next += frameTicks;
          if (next < now) next = now + frameTicks;
        }
        if (seconds > 0 && static_cast<double>(now - start) / static_cast<double>(hz) > seconds) {
          running = false;
        }
        SDL_Delay(1);
      }
    }
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return status;
}
