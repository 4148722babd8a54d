// The headless PC's speed: the golden run long-600 (ten minutes of play, game overs and score
// boards from a recorded key script) replayed as the tests replay it, reported as simulated
// seconds per second of this machine's time ("x real time").
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>

#include "game/Flow.h"
#include "platform/KeyScript.h"
#include "platform/headless/HeadlessPc.h"
#include "tests/GoldenRuns.h"

namespace zoks {
namespace {

namespace fs = std::filesystem;

// A private copy of the artwork to play in; Score.dat is made there on the first run.
class Folder {
 public:
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "zoks-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    dir_ = pattern;
    for (const auto& entry : fs::directory_iterator(ZOKS_DATA_DIR)) {
      const std::string ext = entry.path().extension().string();
      if (ext == ".pac" || ext == ".pat")
        fs::copy_file(entry.path(), dir_ / entry.path().filename());
    }
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  ~Folder() {
    std::error_code ec;
    fs::current_path(old_, ec);
    fs::remove_all(dir_, ec);
  }

 private:
  fs::path dir_, old_;
};

void BM_HeadlessTenMinuteGame(benchmark::State& state) {
  // The run as its description has it: its seed, its monitor answer, when it is switched off.
  const fs::path golden = fs::path(ZOKS_SOURCE_DIR) / "tests" / "golden";
  test::GoldenRun run;
  KeyScript script;
  std::string error;
  try {
    run = test::ReadGoldenRun(golden / "long-600.run");
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (!error.empty() || !LoadKeyScript((golden / "long-600.keys").string(), script, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  Folder folder;
  int64_t simulatedUs = 0;
  for (auto _ : state) {
    HeadlessPc pc;
    pc.FixSeed(run.seed);
    for (const ScriptedKey& key : script.keys) pc.ScheduleKey(key.atUs, key.key);
    pc.SetPowerOffAt(std::llround(run.untilSeconds * 1e6));
    std::ostringstream warnings;
    Zoks z(pc, warnings);
    z.run.monitorAnswerGiven = run.monitor != 0;
    if (run.monitor) z.run.monitorAnswer.assign(1, run.monitor);
    try {
      RunZoks(z);
    } catch (const PowerOff&) {
    }
    simulatedUs += pc.Now();
    benchmark::DoNotOptimize(pc.VideoMemory()[0]);
  }
  // Simulated seconds per second of wall time: how many times faster than real time.
  state.counters["x_real_time"] =
      benchmark::Counter(static_cast<double>(simulatedUs) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessTenMinuteGame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
}  // namespace zoks
