// Key scripts, the keyboard of a headless run and of a replayed recording: one line per moment,
// `<simulated seconds> <key> [<key> ...]`, `#` starting a comment. A key is a name (Left Right Up
// Down Enter Space Esc F1 Backspace KP0..KP9 and the other names of platform/Keys.h), a single
// character, or a quoted text typed character by character ("Anna" types A, n, n, a).
// A comment of the form `# name: value` is a note the recording keeps about its run (its seed,
// the build that made it, where each game began); a run replays the keys whatever the notes say.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Keys.h"

namespace zoks {

// The latest moment a script, --until or --screenshot-at may name: a day of simulated time. A
// headless run simulates an hour in a few seconds, so a day takes at most a minute or two; a
// moment much later would keep the machine busy for hours with nothing to stop it.
inline constexpr double kLatestScriptSeconds = 86400;

struct ScriptedKey {
  int64_t atUs = 0;
  KeyPress key;
};

struct ScriptNote {
  std::string name;
  std::string value;
};

struct KeyScript {
  // In time order; keys of one moment in the order of the script, whatever order its lines are in.
  std::vector<ScriptedKey> keys;
  // In the order of the script.
  std::vector<ScriptNote> notes;

  // The value of the first note of that name, if there is one.
  const std::string* Note(std::string_view name) const;
};

// Parses a script, in time linear in its length whatever the order of its lines. On an error
// returns false with a message naming the line, e.g. "line 3: unknown key 'Lft'"; what the line
// held is shown with control characters escaped (\x1b).
bool ParseKeyScript(std::string_view text, KeyScript& script, std::string& error);
// Reads and parses a script file; the message names the file too.
bool LoadKeyScript(const std::string& path, KeyScript& script, std::string& error);

// A note line as a recording writes it: "# name: value\n".
std::string NoteLine(std::string_view name, std::string_view value);
// A moment of simulated time as a key script writes it: seconds to the microsecond
// ("12.000250"), so a replay puts each key into the queue at the very call at which it came.
std::string ScriptTime(int64_t us);

}  // namespace zoks
