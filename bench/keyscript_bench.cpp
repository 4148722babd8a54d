// Loading a key script into the headless PC's schedule: lines in rising and in falling time
// order must cost the same, linear in the script's length.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "platform/KeyScript.h"
#include "platform/headless/HeadlessPc.h"

namespace {

std::string Script(int lines, bool falling) {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    const int k = falling ? lines - i : i + 1;
    char line[32];
    std::snprintf(line, sizeof line, "%d.%02d Left\n", k / 100, k % 100);
    text += line;
  }
  return text;
}

void BM_LoadKeyScript(benchmark::State& state) {
  const std::string text = Script(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    zoks::KeyScript script;
    std::string error;
    if (!zoks::ParseKeyScript(text, script, error)) state.SkipWithError(error.c_str());
    zoks::HeadlessPc pc;
    for (const zoks::ScriptedKey& key : script.keys) pc.ScheduleKey(key.atUs, key.key);
    benchmark::DoNotOptimize(pc.PendingScheduledKeys());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Lines: 10,000 and 100,000; order: rising (0), falling (1).
BENCHMARK(BM_LoadKeyScript)
    ->ArgsProduct({{10'000, 100'000}, {0, 1}})
    ->ArgNames({"lines", "falling"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
