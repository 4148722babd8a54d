// Reading the player's gamepad mappings: a file of any length loads in time linear in its length
// (the community's file is about 2,000 lines; 100,000 once took two minutes).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "platform/PadMappings.h"

namespace {

std::string Mappings(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "03000000%08x0000%012x,Pad %d,a:b0,b:b1,x:b2,y:b3,leftx:a0,lefty:a1,"
                  "platform:%s,\n",
                  i, i, i, i % 3 == 0 ? "Windows" : "Linux");
    text += line;
  }
  return text;
}

void BM_ReadPadMappings(benchmark::State& state) {
  const std::string text = Mappings(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const zoks::PadMappings mappings = zoks::ReadPadMappings(text, "Linux");
    benchmark::DoNotOptimize(mappings.taken);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadPadMappings)
    ->Arg(2'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->ArgName("lines")
    ->Unit(benchmark::kMillisecond);

}  // namespace
