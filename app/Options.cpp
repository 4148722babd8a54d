// The table of options, read from the command line and from the settings file alike.
#include "app/Options.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "platform/Actions.h"
#include "platform/KeyScript.h"
#include "platform/ShownText.h"
#include "platform/Words.h"

namespace zoks {

namespace {

// Moments of a headless run, as the key scripts take them: up to a day of simulated time.
bool ParseSeconds(std::string_view text, double& seconds) {
  // strtod needs text that ends in a null character, which a string_view does not promise.
  const std::string s(text);
  char* end = nullptr;
  seconds = std::strtod(s.c_str(), &end);
  // `end` must have reached the last character, so "5x" is refused. isfinite turns away "inf" and
  // "nan", which strtod reads as numbers, and values too large for a double.
  return !s.empty() && end == s.c_str() + s.size() && std::isfinite(seconds) && seconds >= 0 &&
         seconds <= kLatestScriptSeconds;
}

// A whole number from 0 to 2^64 - 1, digits only.
bool ParseUnsigned(std::string_view text, uint64_t& value) {
  // Without this an empty text would pass the loop untouched and count as 0.
  if (text.empty()) return false;
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    const auto digit = static_cast<uint64_t>(c - '0');
    // Tested before multiplying, as unsigned arithmetic would wrap round unnoticed. With
    // 1844674407370955161 read so far, a 5 still fits and gives 2^64 - 1; for a 6 the bound drops
    // to 1844674407370955160 and the number is refused.
    if (value > (UINT64_MAX - digit) / 10) return false;
    value = value * 10 + digit;
  }
  return true;
}

std::string Lower(std::string_view text) {
  std::string s(text);
  // tolower is undefined for negative values other than EOF, which a plain char above 127 can be;
  // hence the cast to unsigned char.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Case does not matter. An empty text is none of the words, so "--fullscreen=" is refused and not
// read as a bare "--fullscreen".
std::optional<bool> ParseSwitch(std::string_view text) {
  const std::string s = Lower(text);
  if (s == "yes" || s == "on" || s == "true" || s == "1") return true;
  if (s == "no" || s == "off" || s == "false" || s == "0") return false;
  return std::nullopt;
}

// The tail of the setters' reasons. The callers put the option's name in front, which makes
// "--scale takes a whole number from 1 to 16, not '20'".
std::string Not(std::string_view value) {
  return ", not '" + ShownText(value) + "'";
}

// The value options that take exactly "on" or "off" (not the switches' yes and no).
bool SetOnOff(bool& flag, std::string_view v, std::string& why) {
  // Compared exactly, so "ON" and "yes" are refused; `flag` keeps its value then.
  if (v != "on" && v != "off") {
    why = "takes on or off" + Not(v);
    return false;
  }
  flag = v == "on";
  return true;
}

// Writes the two words SetOnOff accepts, so that a written setting can be read back.
std::string OnOffText(bool on) {
  return on ? "on" : "off";
}

// A stream drops trailing zeros, where std::to_string would give six decimals: 12.5 stays "12.5".
std::string SecondsText(double s) {
  std::ostringstream out;
  out << s;
  return out.str();
}

// Decides which members of a row are used: Switch and Command write a bool through `flag`, Value
// goes through `set`. A Command is also refused in the settings file and listed by hand in the
// usage text.
enum class Kind { Switch, Value, Command };

// Where an option may be given. Those of tests and tools are for one run only, so the settings
// file, read by every run, never holds them: a plain zoks would otherwise run headless, or write
// over a recording, each time.
enum class Scope {
  Everywhere,   // on the command line and in the settings file
  CommandLine,  // on the command line only
  Headless,     // on the command line of --headless runs only
};

// One option. A switch sets `flag` (to the opposite with `inverted`); a value option is read by
// `set`, which gives the reason for a bad value as "takes ..., not 'x'"; `show` gives the value
// as the settings file writes it, "" when it is not set.
struct OptionRow {
  // Without the leading dashes, and matched exactly, case included.
  const char* name;
  Kind kind;
  const char* value;  // what it takes, for --help and the settings file's examples
  const char* help;
  Scope scope;
  // A pointer to a member, so that one constant table serves whichever Options object is passed
  // in. It must be set for switches and commands, as Apply uses it without a test; value rows
  // leave it null.
  bool Options::*flag;
  // For options named after what they turn off: "no-sound" clears Options::sound.
  bool inverted;
  // Called by Apply for a Value row without a test for null. On false the option must be left as
  // it was and the reason filled in.
  bool (*set)(Options&, std::string_view, std::string&);
  // May be null only where CurrentSettings does not call it: for switches, commands and rows
  // outside Scope::Everywhere, such as "screenshot-at".
  std::string (*show)(const Options&);
};

// The order is visible to users, since UsageText and CurrentSettings walk the table from top to
// bottom. The Headless rows must stay right after "headless", whose help ends in a colon and
// introduces them.
const OptionRow kOptionRows[] = {
    {"monitor", Kind::Value, "C|M", "answer the start-up question (colour or mono zoks)",
     Scope::Everywhere, nullptr, false,
     [](Options& o, std::string_view v, std::string& why) {
       // An empty value equals none of the four letters and is refused here, so v[0] below exists.
       if (v != "C" && v != "c" && v != "M" && v != "m") {
         why = "takes C or M" + Not(v);
         return false;
       }
       // Clears the bit in which small ASCII letters differ from capitals: 'c' (0x63) becomes 'C'
       // (0x43). This works because only the letters tested above get here.
       o.monitor = static_cast<char>(v[0] & ~0x20);
       return true;
     },
     [](const Options& o) { return o.monitor ? std::string(1, *o.monitor) : std::string(); }},
    {"data", Kind::Value, "DIR", "keep everything in DIR: artwork, Score.dat, screenshots",
     Scope::Everywhere, nullptr, false,
     [](Options& o, std::string_view v, std::string& why) {
       // An empty name would mean the folder the game was started in, without anyone saying so.
       if (v.empty()) {
         why = "takes a folder, not an empty name";
         return false;
       }
       o.dataDir = std::string(v);
       return true;
     },
     [](const Options& o) { return o.dataDir; }},
    {"seed", Kind::Value, "N", "the same columns every run", Scope::Everywhere, nullptr, false,
     [](Options& o, std::string_view v, std::string& why) {
       // Read into a local first: ParseUnsigned changes its result even when it fails, and a bad
       // value must not disturb the seed.
       uint64_t seed = 0;
       if (!ParseUnsigned(v, seed)) {
         why = "takes a whole number" + Not(v);
         return false;
       }
       o.seed = seed;
       return true;
     },
     [](const Options& o) { return o.seed ? std::to_string(*o.seed) : std::string(); }},
    {"fullscreen", Kind::Switch, "", "fill the desktop (Alt+Enter switches)", Scope::Everywhere,
     &Options::fullscreen, false, nullptr, nullptr},
    {"scale", Kind::Value, "N", "window size as a multiple of 320 x 240", Scope::Everywhere,
     nullptr, false,
     [](Options& o, std::string_view v, std::string& why) {
       uint64_t scale = 0;
       // 0 is refused because in Options it means that no scale was chosen, and `show` gives ""
       // for it. The range is checked before the cast, so the value fits an int.
       if (!ParseUnsigned(v, scale) || scale < 1 || scale > 16) {
         why = "takes a whole number from 1 to 16" + Not(v);
         return false;
       }
       o.scale = static_cast<int>(scale);
       return true;
     },
     [](const Options& o) { return o.scale ? std::to_string(o.scale) : std::string(); }},
    {"aspect", Kind::Value, "on|off", "4:3 like a CRT (on), or square pixels (off)",
     Scope::Everywhere, nullptr, false,
     [](Options& o, std::string_view v, std::string& why) { return SetOnOff(o.aspect, v, why); },
     [](const Options& o) { return OnOffText(o.aspect); }},
    {"filter", Kind::Value, "sharp|nearest|linear",
     "enlarge by whole multiples then smoothly (sharp), whole only, or smoothly", Scope::Everywhere,
     nullptr, false,
     [](Options& o, std::string_view v, std::string& why) {
       const std::optional<PictureFilter> filter = ParsePictureFilter(v);
       if (!filter) {
         why = "takes sharp, nearest or linear" + Not(v);
         return false;
       }
       o.filter = *filter;
       return true;
     },
     [](const Options& o) { return std::string(PictureFilterName(o.filter)); }},
    {"screenshot", Kind::Value, "large|window|exact",
     "what F12 saves: the picture at 1280 x 960, as large as the window shows it, or the "
     "screen's own 320 x 200",
     Scope::Everywhere, nullptr, false,
     [](Options& o, std::string_view v, std::string& why) {
       const std::optional<ScreenshotKind> kind = ParseScreenshotKind(v);
       if (!kind) {
         why = "takes large, window or exact" + Not(v);
         return false;
       }
       o.screenshot = *kind;
       return true;
     },
     [](const Options& o) { return std::string(ScreenshotKindName(o.screenshot)); }},
    {"vsync", Kind::Value, "on|off", "show each frame at the display's refresh (on)",
     Scope::Everywhere, nullptr, false,
     [](Options& o, std::string_view v, std::string& why) { return SetOnOff(o.vsync, v, why); },
     [](const Options& o) { return OnOffText(o.vsync); }},
    {"volume", Kind::Value, "N", "loudness of the sound, 0 to 100 (70)", Scope::Everywhere, nullptr,
     false,
     [](Options& o, std::string_view v, std::string& why) {
       uint64_t volume = 0;
       // 0 is a proper volume, and an unsigned number needs no lower bound.
       if (!ParseUnsigned(v, volume) || volume > 100) {
         why = "takes a whole number from 0 to 100" + Not(v);
         return false;
       }
       o.volume = static_cast<int>(volume);
       return true;
     },
     [](const Options& o) { return std::to_string(o.volume); }},
    {"no-sound", Kind::Switch, "", "silence, with the same timing", Scope::Everywhere,
     &Options::sound, true, nullptr, nullptr},
    {"no-pause", Kind::Switch, "", "keep running when the window loses focus", Scope::Everywhere,
     &Options::pauseWhenHidden, true, nullptr, nullptr},
    {"record", Kind::Value, "FILE", "write the run's keys as a key script for --headless",
     Scope::CommandLine, nullptr, false,
     [](Options& o, std::string_view v, std::string&) {
       o.recordFile = std::string(v);
       return true;
     },
     [](const Options& o) { return o.recordFile; }},
    {"record-games", Kind::Switch, "",
     "keep each game played as a recording in the recordings folder (the best ten)",
     Scope::Everywhere, &Options::recordGames, false, nullptr, nullptr},
    {"replay", Kind::Value, "FILE",
     "play a recording in the window (P pauses, 2 and 4 speed up, Esc leaves)", Scope::CommandLine,
     nullptr, false,
     [](Options& o, std::string_view v, std::string&) {
       o.replayFile = std::string(v);
       return true;
     },
     [](const Options& o) { return o.replayFile; }},
    {"attract", Kind::Value, "SECONDS",
     "idle seconds on the title before a demo game plays (30; 0 never)", Scope::Everywhere, nullptr,
     false,
     [](Options& o, std::string_view v, std::string& why) {
       uint64_t seconds = 0;
       // 86400 is a day in seconds. 0 is let through, as it turns the demos off.
       if (!ParseUnsigned(v, seconds) || seconds > 86400) {
         why = "takes whole seconds from 0 to 86400" + Not(v);
         return false;
       }
       o.attractSeconds = static_cast<int>(seconds);
       return true;
     },
     [](const Options& o) { return std::to_string(o.attractSeconds); }},
    {"headless", Kind::Switch, "", "run without a window, on the simulated PC alone:",
     Scope::CommandLine, &Options::headless, false, nullptr, nullptr},
    {"keys", Kind::Value, "FILE", "key script: lines '<seconds> <key> [<key> ...]'",
     Scope::Headless, nullptr, false,
     [](Options& o, std::string_view v, std::string&) {
       o.keysFile = std::string(v);
       return true;
     },
     [](const Options& o) { return o.keysFile; }},
    {"until", Kind::Value, "SECONDS", "switch off at that moment (nothing saved, status 124)",
     Scope::Headless, nullptr, false,
     [](Options& o, std::string_view v, std::string& why) {
       double seconds = 0;
       if (!ParseSeconds(v, seconds)) {
         why = "takes seconds" + Not(v);
         return false;
       }
       o.untilSeconds = seconds;
       return true;
     },
     [](const Options& o) {
       return o.untilSeconds ? SecondsText(*o.untilSeconds) : std::string();
     }},
    {"screenshot-at", Kind::Value, "S:FILE.png",
     "a picture of the screen at S seconds (repeatable)", Scope::Headless, nullptr, false,
     [](Options& o, std::string_view v, std::string& why) {
       // The first colon divides the two parts, so a file name may hold more of them:
       // "1.5:a:b.png" is "a:b.png" at 1.5 seconds.
       const size_t colon = v.find(':');
       Screenshot shot;
       // The order matters: without a colon, `colon` is npos and is caught first. The second test
       // refuses a missing file name, as in "5:".
       if (colon == std::string_view::npos || colon + 1 == v.size() ||
           !ParseSeconds(v.substr(0, colon), shot.atSeconds)) {
         why = "takes SECONDS:FILE.png" + Not(v);
         return false;
       }
       shot.file = std::string(v.substr(colon + 1));
       // Adds to the list where the other options replace their value, which is what makes this
       // one repeatable.
       o.screenshots.push_back(shot);
       return true;
     },
     nullptr},
    {"wav", Kind::Value, "FILE", "what the speaker played", Scope::Headless, nullptr, false,
     [](Options& o, std::string_view v, std::string&) {
       o.wavFile = std::string(v);
       return true;
     },
     [](const Options& o) { return o.wavFile; }},
    {"write-settings", Kind::Command, "", "", Scope::Everywhere, &Options::writeSettings, false,
     nullptr, nullptr},
    {"help", Kind::Command, "", "", Scope::Everywhere, &Options::help, false, nullptr, nullptr},
    {"version", Kind::Command, "", "", Scope::Everywhere, &Options::version, false, nullptr,
     nullptr},
};

// Gives null for an unknown name, and also for "key." and "pad." names, which FindBinding handles.
// The row belongs to a constant table, so the pointer stays valid.
const OptionRow* FindOptionRow(std::string_view name) {
  for (const OptionRow& s : kOptionRows) {
    if (name == s.name) return &s;
  }
  return nullptr;
}

// "key.left" and "pad.left": the action, or nothing.
const PlayerAction* FindBinding(std::string_view name) {
  // substr shortens the count for a short name instead of failing, and a name that passes has at
  // least the four characters skipped below.
  if (name.substr(0, 4) != "key." && name.substr(0, 4) != "pad.") return nullptr;
  return ActionNamed(name.substr(4));
}

// A list of key or button names, "Left, A, Keypad 4", as the tidy text stored; an empty list
// leaves the action without keys.
bool SetBinding(Options& o, std::string_view name, std::string_view value, std::string& why,
                const NameCheck& check) {
  // The prefix tells buttons from keys. It picks the wording of the reasons and tells `check`
  // which kind of name it is given.
  const bool button = name.substr(0, 4) == "pad.";
  std::string list;
  value = Trim(value);
  // `value` is eaten away item by item below, so the full list is kept for the message.
  const std::string_view whole = value;
  while (!value.empty()) {
    // For the last item `comma` is npos, and substr(0, npos) takes all that is left. " Left ,A" is
    // stored as "Left, A".
    const size_t comma = value.find(',');
    const std::string_view item = Trim(value.substr(0, comma));
    // Reached with two commas in a row or one at the start: "Left,,A" is refused.
    if (item.empty()) {
      why = "takes " + std::string(button ? "button" : "key") + " names separated by commas" +
            Not(whole);
      return false;
    }
    // An empty `check` accepts names as they are, so a caller without a list of names can still
    // read the options.
    if (check && !check(button, item)) {
      why = button ? "takes SDL game controller button names (a, b, x, y, back, start, dpleft, "
                     "...), not '" +
                         ShownText(item) + "'"
                   : "takes SDL key names (Left, A, Keypad 4, Space, Return, ...), not '" +
                         ShownText(item) + "'";
      return false;
    }
    if (!list.empty()) list += ", ";
    list += item;
    // Has to come before remove_prefix: npos + 1 wraps to 0, nothing would be removed, and the
    // loop would read the last item for ever.
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
    // "Left," has to be caught here, because an empty `value` would end the loop as if the list
    // were complete.
    if (Trim(value).empty()) {
      why = "ends in a comma";
      return false;
    }
  }
  // Stored only once the whole list has been read, so a bad list leaves the former binding in
  // place. An empty text is stored as well: that entry means no keys, while a missing entry means
  // the defaults.
  o.bindings[std::string(name)] = list;
  return true;
}

// Sets one option; `value` is nothing for a switch named alone on the command line.
// `reason` gets the part after the option's name: "takes ..., not 'x'".
bool Apply(Options& o, const OptionRow& row, std::optional<std::string_view> value,
           std::string& reason) {
  // Commands are handled as switches here, so "--help=no" is accepted and leaves the help off.
  if (row.kind != Kind::Value) {
    // A switch named alone means yes.
    bool on = true;
    if (value) {
      const std::optional<bool> parsed = ParseSwitch(*value);
      if (!parsed) {
        reason = "takes yes or no" + Not(*value);
        return false;
      }
      on = *parsed;
    }
    // The comparison flips `on` for inverted rows: "no-sound" with yes gives true != true, so
    // sound becomes false; with no it gives false != true, so sound becomes true.
    o.*row.flag = on != row.inverted;
    return true;
  }
  // Tested before `*value` is read below, since `value` may be nothing.
  if (!value) {
    reason = "needs a value";
    return false;
  }
  return row.set(o, *value, reason);
}

}  // namespace

// False for unknown names, for key and pad bindings, which are not in the table, and for commands,
// which ApplySetting refuses with a message of their own.
bool IsCommandLineOnly(std::string_view name) {
  const OptionRow* row = FindOptionRow(name);
  return row && row->kind != Kind::Command && row->scope != Scope::Everywhere;
}

std::string UsageText() {
  std::string text =
      "usage: zoks [options]; each option NAME is also a setting 'NAME = value' of the\n"
      "settings file, but for those of tests and tools: --record and the --headless ones\n";
  // `left` is taken by value because it is indented and padded in place.
  auto line = [&](std::string left, std::string_view help, int indent) {
    // The help starts in column 27, or on a line of its own under an option too long for it.
    constexpr size_t kHelpColumn = 27;
    left = std::string(static_cast<size_t>(indent), ' ') + left;
    if (help.empty()) {
      text += left + "\n";
      return;
    }
    // A `left` of exactly 27 characters would touch its help, hence >=. "  --monitor C|M" has 15
    // and is padded; "  --filter sharp|nearest|linear" has 31, so its help goes on the next line.
    if (left.size() >= kHelpColumn)
      left += "\n" + std::string(kHelpColumn, ' ');
    else
      left.resize(kHelpColumn, ' ');
    text += left + std::string(help) + "\n";
  };
  for (const OptionRow& s : kOptionRows) {
    // The commands have no help text in the table; their lines are written out below.
    if (s.kind == Kind::Command) continue;
    std::string left = std::string("--") + s.name;
    if (s.kind == Kind::Value) left += std::string(" ") + s.value;
    // The deeper indent shows the Headless rows as belonging to --headless above them.
    line(left, s.help, s.scope == Scope::Headless ? 4 : 2);
  }
  line("--key.ACTION KEYS", "keys for an action, by SDL key name: --key.left 'Left, A'", 2);
  line("--pad.ACTION BUTTONS", "gamepad buttons for it, by SDL name: --pad.rotate 'a, y'", 2);
  std::string actions;
  // Built from the table of actions, so an action added there appears here by itself.
  for (const PlayerAction& a : kPlayerActions) actions += std::string(" ") + std::string(a.name);
  // With nothing on the left, the list of actions lands in the help column under the two binding
  // lines.
  line("", "actions:" + actions, 2);
  line("--write-settings", "write these settings to the settings file, then stop", 2);
  line("--help, --version", "", 2);
  text += "settings file: $XDG_CONFIG_HOME/zoks/zoks.conf (~/.config/zoks/zoks.conf)\n";
  return text;
}

bool ApplySetting(Options& o, std::string_view name, std::string_view value, std::string& error,
                  const NameCheck& check) {
  std::string reason;
  // Bindings are handled apart from the table because an empty value is good for them, taking an
  // action's keys away, while the table's settings refuse it below.
  if (FindBinding(name)) {
    if (!SetBinding(o, name, value, reason, check)) {
      error = std::string(name) + " " + reason;
      return false;
    }
  } else {
    const OptionRow* row = FindOptionRow(name);
    if (!row) {
      error = "unknown setting '" + ShownText(name) + "'";
      return false;
    }
    // Has to be asked separately: the commands carry Scope::Everywhere, so the scope test below
    // would let them through.
    if (row->kind == Kind::Command) {
      error = "'" + std::string(name) + "' is a command, not a setting";
      return false;
    }
    if (row->scope != Scope::Everywhere) {
      error =
          "'" + std::string(name) + "' belongs to the command line alone, not the settings file";
      return false;
    }
    if (value.empty()) {
      error = std::string(name) + " needs a value";
      return false;
    }
    if (!Apply(o, *row, value, reason)) {
      error = std::string(name) + " " + reason;
      return false;
    }
  }
  // Reached only by a setting that was accepted, so `given` tells a chosen value from a default.
  // RunHeadless asks it about "attract", for instance.
  o.given.insert(std::string(name));
  return true;
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error, const Options& base,
                                    const NameCheck& check) {
  // Starts from `base`, so what the arguments do not mention keeps the value it has there.
  Options o = base;
  // Names from this call alone. The checks at the end use it and not `o.given`, which may also
  // hold names brought in with `base`.
  std::set<std::string, std::less<>> onCommandLine;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-h") {
      o.help = true;
      continue;
    }
    // There are no plain arguments, so a bare word is refused as well.
    if (arg.substr(0, 2) != "--") {
      error = "unknown option '" + ShownText(arg) + "'";
      return std::nullopt;
    }
    // --name value, or --name=value.
    std::string_view name = arg.substr(2);
    // Stays nothing when there is no '='. That differs from "--name=", which gives an empty value.
    std::optional<std::string_view> value;
    if (const size_t eq = name.find('='); eq != std::string_view::npos) {
      // The value must be cut off before `name` is shortened on the next line. Only the first '='
      // divides, so "--data=a=b" means the folder "a=b".
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    const OptionRow* row = FindOptionRow(name);
    const PlayerAction* action = FindBinding(name);
    if (!row && !action) {
      error = "unknown option '--" + ShownText(name) + "'";
      return std::nullopt;
    }
    // `action` is asked first because `row` is null for a binding. A switch does not look at the
    // next argument, so in "--fullscreen no" the "no" is read by itself and refused;
    // "--fullscreen=no" works.
    if (!value && (action || row->kind == Kind::Value)) {
      if (i + 1 >= argc) {
        error = "--" + std::string(name) + " needs a value";
        return std::nullopt;
      }
      // Stepping `i` on keeps the loop from reading the value as an option.
      value = argv[++i];
    }
    std::string reason;
    // SetBinding can take `*value` because a binding without one has already fetched it or
    // returned. Apply gets the optional itself, as a bare switch has no value.
    const bool ok =
        action ? SetBinding(o, name, *value, reason, check) : Apply(o, *row, value, reason);
    if (!ok) {
      error = "--" + std::string(name) + " " + reason;
      return std::nullopt;
    }
    onCommandLine.insert(std::string(name));
    o.given.insert(std::string(name));
    o.onCommandLine.insert(std::string(name));
    // The value now comes from the command line, so the name no longer counts as set by the file.
    o.fromFile.erase(std::string(name));
  }
  // A replay in the window takes its pictures at moments, as a headless run does.
  if (!o.headless && (onCommandLine.count("keys") || onCommandLine.count("until") ||
                      (onCommandLine.count("screenshot-at") && o.replayFile.empty()) ||
                      onCommandLine.count("wav"))) {
    error = "--keys, --until, --screenshot-at and --wav belong to --headless runs";
    return std::nullopt;
  }
  // Checked after the last argument, as the checks before it are, so the order of the options
  // makes no difference: "--replay FILE --headless" is refused like "--headless --replay FILE".
  if (onCommandLine.count("replay") && (o.headless || !o.recordFile.empty())) {
    error = o.headless ? "--replay plays in the window; replay headless with --keys"
                       : "--replay and --record cannot be used together";
    return std::nullopt;
  }
  return o;
}

std::vector<SettingLine> CurrentSettings(const Options& o) {
  // A fresh Options supplies the defaults, so they are not written down a second time here.
  const Options defaults;
  std::vector<SettingLine> lines;
  auto add = [&](SettingLine line, const std::string& value, const std::string& byDefault) {
    line.value = value;
    // Judged by the value, not by `o.given`: an option explicitly given its default counts as not
    // set.
    line.set = value != byDefault;
    // With an empty default the line keeps the example it came with, such as "DIR" for "data".
    if (!byDefault.empty()) line.example = byDefault;
    lines.push_back(line);
  };
  for (const OptionRow& s : kOptionRows) {
    // Leaves out what ApplySetting would refuse in a settings file.
    if (s.kind == Kind::Command || s.scope != Scope::Everywhere) continue;
    SettingLine line{s.name, "", false, s.value, s.help};
    if (s.kind == Kind::Switch) {
      // Undoes the flip made in Apply: with sound off, "no-sound" compares false != true and is
      // written as "yes".
      add(line, (o.*s.flag != s.inverted) ? "yes" : "no",
          (defaults.*s.flag != s.inverted) ? "yes" : "no");
    } else {
      add(line, s.show(o), s.show(defaults));
    }
  }
  for (const char* prefix : {"key.", "pad."}) {
    const bool pad = prefix[0] == 'p';
    for (const PlayerAction& a : kPlayerActions) {
      SettingLine line{prefix + std::string(a.name), "", false, "", std::string(a.what)};
      const std::string byDefault(pad ? a.buttons : a.keys);
      // A stored empty list is found and used as it is; only a missing entry falls back to the
      // action's default keys or buttons.
      const auto it = o.bindings.find(line.name);
      const std::string value = it != o.bindings.end() ? it->second : byDefault;
      // An action without keys is written as it is: "key.help =", and "#pad.pause =" for the
      // one that has no button unless the player gives it one.
      add(line, value, byDefault);
    }
  }
  return lines;
}

}  // namespace zoks
