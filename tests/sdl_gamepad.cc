// A gamepad on the real PC, seen by the game: SDL's virtual gamepad plugged in while the PC runs,
// its buttons pressed, and the keys that reach the PC's queue printed one line each. Arguments
// NAME=BUTTONS bind buttons as the settings do (pad.drop=a). Built and run by
// tests/sdl_gamepad.sh (not part of the unit tests: it needs SDL and a display).
#include <cstdio>
#include <string>

#include "platform/sdl/SdlPc.h"

namespace {

// Runs the PC for the given simulated milliseconds and gives the keys that arrived.
std::string Keys(zoks::SdlPc& pc, int ms) {
  std::string seen;
  const int64_t until = pc.Now() + ms * 1000;
  while (pc.Now() < until) {
    const std::string k = pc.PollKey();
    if (k.empty()) continue;
    char hex[8];
    for (const unsigned char c : k) {
      std::snprintf(hex, sizeof hex, "%02X", c);
      seen += hex;
    }
    seen += ' ';
  }
  return seen.empty() ? "none" : seen.substr(0, seen.size() - 1);
}

// A pad SDL does not know, mapped by the player's gamepad mappings file `file`: written here
// with a mapping for that pad and a bad line, unless a folder stands in its place. The pad is
// plugged in while the PC runs, and its first two buttons pressed.
int Mapped(const std::string& file) {
  const int first = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 0, 4, 0);
  if (first < 0) {
    std::printf("no virtual joystick: %s\n", SDL_GetError());
    return 1;
  }
  char guid[64];
  SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(first), guid, sizeof guid);
  std::printf("known before: %s\n", SDL_IsGameController(first) ? "yes" : "no");
  SDL_JoystickDetachVirtual(first);
  if (std::FILE* out = std::fopen(file.c_str(), "w")) {
    std::fprintf(out, "# my pads\nnot a mapping\n%s,zoks test pad,a:b0,b:b1,platform:%s,\n", guid,
                 SDL_GetPlatform());
    std::fclose(out);
  }
  zoks::SdlSettings settings;
  settings.sound = false;
  settings.scale = 1;
  settings.controllerMappings = file;
  zoks::SdlPc pc(settings);
  std::string error;
  if (!pc.Open(error)) {
    std::printf("no window: %s\n", error.c_str());
    return 1;
  }
  pc.SwitchOn(12 * 3600.0);
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 0, 4, 0);
  SDL_Joystick* pad = index < 0 ? nullptr : SDL_JoystickOpen(index);
  if (!pad) {
    std::printf("no virtual joystick: %s\n", SDL_GetError());
    return 1;
  }
  std::printf("plugged in: %s\n", Keys(pc, 200).c_str());
  for (const int button : {0, 1}) {
    SDL_JoystickSetVirtualButton(pad, button, 1);
    std::printf("button %d: %s\n", button, Keys(pc, 100).c_str());
    SDL_JoystickSetVirtualButton(pad, button, 0);
    Keys(pc, 100);
  }
  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(index);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
    std::printf("no SDL: %s\n", SDL_GetError());
    return 1;
  }
  if (argc == 3 && std::string(argv[1]) == "--mapped") {
    const int status = Mapped(argv[2]);
    SDL_Quit();
    return status;
  }
  zoks::SdlSettings settings;
  settings.sound = false;
  settings.scale = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string binding = argv[i];
    const size_t eq = binding.find('=');
    settings.bindings[binding.substr(0, eq)] = binding.substr(eq + 1);
  }
  int status = 0;
  {
    zoks::SdlPc pc(settings);
    std::string error;
    if (!pc.Open(error)) {
      std::printf("no window: %s\n", error.c_str());
      return 1;
    }
    pc.SwitchOn(12 * 3600.0);
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    SDL_Joystick* pad = index < 0 ? nullptr : SDL_JoystickOpen(index);
    if (!pad) {
      std::printf("no virtual gamepad: %s\n", SDL_GetError());
      return 1;
    }
    std::printf("plugged in: %s\n", Keys(pc, 200).c_str());
    const struct {
      const char* name;
      int button;
    } kButtons[] = {{"A", SDL_CONTROLLER_BUTTON_A},
                    {"B", SDL_CONTROLLER_BUTTON_B},
                    {"Start", SDL_CONTROLLER_BUTTON_START},
                    {"Up", SDL_CONTROLLER_BUTTON_DPAD_UP},
                    {"Down", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
                    {"Left", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
                    {"Right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
                    {"X", SDL_CONTROLLER_BUTTON_X},
                    {"Y", SDL_CONTROLLER_BUTTON_Y},
                    {"Back", SDL_CONTROLLER_BUTTON_BACK},
                    {"Guide", SDL_CONTROLLER_BUTTON_GUIDE},
                    {"LeftShoulder", SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
                    {"RightShoulder", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
                    {"Misc1", SDL_CONTROLLER_BUTTON_MISC1}};
    for (const auto& b : kButtons) {
      SDL_JoystickSetVirtualButton(pad, b.button, 1);
      std::string keys = Keys(pc, 100);
      SDL_JoystickSetVirtualButton(pad, b.button, 0);
      const std::string after = Keys(pc, 100);
      if (after != "none") keys += " then " + after;
      std::printf("%s: %s\n", b.name, keys.c_str());
    }
    // Held for more than the repeat delay: the key comes again and again.
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
    const std::string held = Keys(pc, 1200);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0);
    std::printf("held Left: %s\n", held.c_str());
    std::printf("released: %s\n", Keys(pc, 300).c_str());
    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(index);
  }
  SDL_Quit();
  return status;
}
