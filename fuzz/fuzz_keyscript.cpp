// Fuzzes the key-script parser of headless runs: any text either gives keys that the headless PC
// can schedule, each written back under a name that reads as the same key, or a message naming
// the line.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "platform/KeyScript.h"
#include "platform/Keys.h"
#include "platform/headless/HeadlessPc.h"

namespace {

using namespace zoks;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  KeyScript script;
  std::string error;
  if (!ParseKeyScript(text, script, error)) {
    CHECK(error.rfind("line ", 0) == 0);
    const size_t lines = 1 + static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    CHECK(std::stoul(error.substr(5)) <= lines);
    return 0;
  }
  CHECK(error.empty());
  HeadlessPc pc;
  for (const ScriptedKey& key : script.keys) {
    // Times are whole microseconds of at most ten million seconds.
    CHECK(key.atUs >= 0 && key.atUs <= 10'000'000'000'000);
    pc.ScheduleKey(key.atUs, key.key);
    // A recorded run writes the key under this name; read back, it is the same key.
    const std::string name = KeyScriptName(key.key);
    if (name.empty()) continue;
    KeyScript back;
    std::string backError;
    CHECK(ParseKeyScript("0 " + name, back, backError));
    CHECK(back.keys.size() == 1 && KeyScriptName(back.keys[0].key) == name);
  }
  // Keys of moment 0 are typed at once; the others wait for their moment.
  CHECK(pc.PendingScheduledKeys() ==
        static_cast<size_t>(std::count_if(script.keys.begin(), script.keys.end(),
                                          [](const ScriptedKey& k) { return k.atUs > 0; })));
  return 0;
}
