// Key scripts of headless runs: one line per moment, `<simulated seconds> <key> [<key> ...]`,
// `#` starting a comment. A key is a name (Left Right Up Down Enter Space Esc F1 Backspace
// KP0..KP9 and the other names of platform/Keys.h), a single character, or a quoted text typed
// character by character ("Anna" types A, n, n, a).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Pc.h"

namespace zoks {

struct ScriptedKey {
  int64_t atUs = 0;
  KeyPress key;
};

struct KeyScript {
  std::vector<ScriptedKey> keys;  // in the order of the script
};

// Parses a script. On an error returns false with a message naming the line, e.g.
// "line 3: unknown key 'Lft'".
bool ParseKeyScript(std::string_view text, KeyScript& script, std::string& error);
// Reads and parses a script file; the message names the file too.
bool LoadKeyScript(const std::string& path, KeyScript& script, std::string& error);

}  // namespace zoks
