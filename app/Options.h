// The command line of zoks, and the settings: one table of options, each also a setting of the
// same name in the settings file.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/PictureFit.h"
#include "platform/Screenshot.h"

namespace zoks {

struct Screenshot {
  double atSeconds = 0;
  std::string file;
};

struct Options {
  // Both PCs.
  std::optional<char> monitor;  // 'C' or 'M': answers the start-up question
  std::optional<uint64_t> seed;
  std::string dataDir;  // empty: the current directory
  // The headless PC.
  bool headless = false;
  std::string keysFile;
  std::optional<double> untilSeconds;
  std::vector<Screenshot> screenshots;
  std::string wavFile;
  // The real PC.
  bool fullscreen = false;
  int scale = 0;  // 0: fit the desktop
  bool aspect = true;
  PictureFilter filter = PictureFilter::Sharp;
  ScreenshotKind screenshot = ScreenshotKind::Large;  // what F12 saves
  bool vsync = true;
  bool sound = true;
  bool pauseWhenHidden = true;
  int volume = 70;  // 0 to 100
  std::string recordFile;
  bool recordGames = false;  // keep each game played as a recording, the best ten
  std::string replayFile;    // a recording to play in the window
  int attractSeconds = 30;   // idle seconds on the title before a demo; 0 never
  // The keys and gamepad buttons bound to a player action ("key.left" -> "Left, A"), as the
  // settings or the command line gave them; an action not named here keeps its defaults.
  std::map<std::string, std::string, std::less<>> bindings;
  // Commands: do this instead of a game.
  bool help = false;
  bool version = false;
  bool writeSettings = false;
  // The name of every option the settings file or the command line set.
  std::set<std::string, std::less<>> given;
  // Those the command line set.
  std::set<std::string, std::less<>> onCommandLine;
  // Where each setting the settings file gave and the command line did not comes from
  // ("FILE:N", the line that set it last).
  std::map<std::string, std::string, std::less<>> fromFile;
};

// Whether the window knows a key name (button false) or a gamepad button name (button true).
// Without one, any name passes.
using NameCheck = std::function<bool(bool button, std::string_view name)>;

// Parses argv on top of `base` (the defaults, or what the settings file set). On a bad option
// returns nothing and puts a one-line reason in `error`.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error,
                                    const Options& base = {}, const NameCheck& check = {});
std::string UsageText();

// Whether the option of that name is one of tests and tools (--headless, --record, ...): given
// on the command line alone, never read from or written to the settings file.
bool IsCommandLineOnly(std::string_view name);

// Sets one setting of the settings file by its name (an option's long name without "--").
// False with the reason ("unknown setting 'x'", "scale takes ...") when it cannot be used.
bool ApplySetting(Options& o, std::string_view name, std::string_view value, std::string& error,
                  const NameCheck& check = {});

// One line of a settings file that says everything as it is now.
struct SettingLine {
  std::string name;
  std::string value;
  bool set = false;     // false: at its default, and written as a commented example
  std::string example;  // the default, or the form of a value where there is none
  std::string help;
};
std::vector<SettingLine> CurrentSettings(const Options& o);

}  // namespace zoks
