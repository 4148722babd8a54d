// Starting the real PC: SDL for as long as a run lasts, and the PC in its window. All the
// program's top level sees of the SDL face; it names no SDL type.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/KeyScript.h"
#include "platform/Pc.h"
#include "platform/PictureFit.h"
#include "platform/Screenshot.h"

namespace zoks {

// Where the window was: its display (by SDL's name for it), its place and size on the desktop
// as a window (full screen too: the window it came from), and whether it was full screen.
struct WindowPlace {
  std::string display;
  int x = 0, y = 0, width = 0, height = 0;
  bool fullscreen = false;
};

struct SdlSettings {
  bool fullscreen = false;
  int scale = 0;  // the window as a multiple of 320 x 240; 0: as large as fits the desktop
  bool aspect = true;
  PictureFilter filter = PictureFilter::Sharp;
  ScreenshotKind screenshot = ScreenshotKind::Large;  // what F12 saves
  bool vsync = true;
  bool sound = true;
  bool pauseWhenHidden = true;
  int volume = 70;                 // the sound's loudness, 0 to 100
  std::ostream* record = nullptr;  // where the run's keys go as a key script, if anywhere
  // Gives the folder F12's screenshots go into, made if need be; nothing, with a reason, when
  // there is none. Without it they go into the current folder.
  std::function<std::optional<std::string>(std::string& error)> screenshotFolder;
  // The window's icon: iconSize x iconSize pixels of RGBA; none when empty.
  int iconSize = 0;
  std::vector<uint8_t> iconRgba;
  // The keys and buttons of the player's actions that the settings name ("key.left" ->
  // "Left, A"), by SDL's names; the others keep their defaults.
  std::map<std::string, std::string, std::less<>> bindings;
  // Where to open the window, as it was last time; used only where that display is still there
  // and the window would lie on it.
  std::optional<WindowPlace> place;
  // Told where the window was, as the run ends.
  std::function<void(const WindowPlace&)> keepPlace;
  // Called right after each save of the score table (Pc::KeepFiles): keeps what the run must not
  // lose if it ends now without another word (the recording so far).
  std::function<void()> keepFiles;
  // SDL's game controller mappings to add, when the file is there ("" for none).
  std::string controllerMappings;
  // A recording to replay: the game's keys come from it, the player's keys steer the replay.
  const KeyScript* replay = nullptr;
  // Pictures of the screen to take at moments of simulated time, as PNG files.
  struct ShotAt {
    int64_t atUs;
    std::string file;
  };
  std::vector<ShotAt> shotsAt;  // in time order
};

// SDL's subsystems, up from a successful Start until the session ends.
class SdlSession {
 public:
  SdlSession() = default;
  ~SdlSession();
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;

  // Starts SDL without its own signal handlers, with video on a real display, gamepads and, when
  // `sound`, audio. False with the reason when there is no display; no gamepad or sound support
  // is no reason to stop.
  bool Start(bool sound, std::string& why);

 private:
  bool up_ = false;
};

// Whether SDL knows the name of a key ("Left", "A", "Keypad 4") or of a game controller button
// ("a", "start", "dpleft"); names are matched without regard to case.
bool KnownKeyName(std::string_view name);
bool KnownButtonName(std::string_view name);

// Opens the real PC's window (and its sound device when the settings want sound) and switches the
// PC on at the given time of day. SDL's video must be up. Null with a reason when there is no
// window to be had.
std::unique_ptr<Pc> OpenSdlPc(const SdlSettings& settings, double secondsSinceMidnight,
                              std::string& error);

}  // namespace zoks
