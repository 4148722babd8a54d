// Golden runs: recorded games (a key script and a seed each) replayed on the headless PC with the
// real artwork, compared with what they gave when they were recorded: the screen at chosen
// moments, the bytes of Score.dat, the speaker's WAV and the exit status.
//
// The recordings live in tests/golden/: NAME.run describes the run (its seed, moments and what
// its story must come to: tests/GoldenRuns.h), NAME.keys is the script, NAME.golden what it gave. A
// screen that differs is written as build/golden/NAME-LABEL-ACTUAL.png so a person can look.
// After a deliberate change, `make golden` records every run afresh (ZOKS_GOLDEN_RECORD=1),
// writing NAME.golden and, for looking at, build/golden/NAME-LABEL.png.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/KeyScript.h"
#include "platform/Screenshot.h"
#include "platform/Wav.h"
#include "platform/headless/HeadlessPc.h"
#include "tests/GoldenRuns.h"
#include "tests/TestKit.h"

namespace zoks {
namespace {

namespace fs = std::filesystem;

using test::GoldenRun;
using test::GoldenShot;

fs::path GoldenDir() {
  return fs::path(ZOKS_SOURCE_DIR) / "tests" / "golden";
}

// Each run covers some screens; together they cover every screen of the game, both monitor
// answers, all five levels, chains, both ways a game ends, a typed name and both answers to the
// play-again question. Each is described in tests/golden/NAME.run (tests/GoldenRuns.h).
const std::vector<GoldenRun>& Runs() {
  static const std::vector<GoldenRun> runs = test::ReadGoldenRuns(GoldenDir());
  return runs;
}

fs::path ActualDir() {
  return fs::path(ZOKS_BINARY_DIR) / "golden";
}

bool Recording() {
  const char* record = std::getenv("ZOKS_GOLDEN_RECORD");
  return record && *record && std::string(record) != "0";
}

// 64-bit FNV-1a: small, and the same on every host.
struct Fnv {
  uint64_t h = 0xcbf29ce484222325ULL;
  void Add(const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ULL;
  }
  std::string Hex() const {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
  }
};

// What the player sees: on the graphics screen the video memory and the palette, on the text
// screen the characters and the cursor.
std::string ScreenHash(const Pc& pc) {
  Fnv f;
  if (pc.Mode() == DisplayMode::Graphics) {
    const uint8_t tag = 'G';
    f.Add(&tag, 1);
    f.Add(pc.VideoMemory(), kScreenBytes);
    f.Add(pc.Palette().data(), pc.Palette().size());
  } else {
    const uint8_t tag[3] = {'T', static_cast<uint8_t>(pc.TextCursorRow()),
                            static_cast<uint8_t>(pc.TextCursorColumn())};
    f.Add(tag, 3);
    f.Add(pc.TextCells().data(), pc.TextCells().size());
  }
  return f.Hex();
}

using test::ReadBytes;

std::string HexBytes(const std::vector<uint8_t>& bytes) {
  std::string text;
  char two[3];
  for (const uint8_t b : bytes) {
    std::snprintf(two, sizeof two, "%02x", b);
    text += two;
  }
  return text.empty() ? "-" : text;
}

// The recorded outcome: one line per item, "shot LABEL HASH", "score HEX", "wav HASH", "exit N".
using Outcome = std::map<std::string, std::string>;

Outcome ReadGolden(const fs::path& path) {
  Outcome outcome;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t last = line.rfind(' ');
    if (last == std::string::npos) continue;
    outcome[line.substr(0, last)] = line.substr(last + 1);
  }
  return outcome;
}

void WriteGolden(const fs::path& path, const GoldenRun& run, const Outcome& outcome) {
  std::ofstream out(path);
  out << "# What the golden run " << run.name << " gave; `make golden` writes this file.\n";
  // Shots in the order of the run, then the rest.
  for (const GoldenShot& shot : run.shots) {
    const std::string key = "shot " + shot.label;
    const auto it = outcome.find(key);
    if (it != outcome.end()) out << key << " " << it->second << "\n";
  }
  for (const auto& [key, value] : outcome) {
    if (key.rfind("shot ", 0) != 0) out << key << " " << value << "\n";
  }
}

// Replays the run and gives what it produced. Screens are hashed at their moments; when a hash
// differs from `expected` (or when recording) the screen is written as a PNG.
Outcome Replay(const GoldenRun& run, const Outcome& expected, bool record) {
  // A private copy of the data folder, so runs in parallel never share a Score.dat.
  test::ScratchFolder data("golden");
  test::CopyArtwork(data.Path());
  if (!run.table.empty()) {
    // The run's entries, at most five; places the run leaves empty are zero bytes.
    test::Bytes file = test::Table(run.table);
    file.resize(test::kTableBytes, 0);
    test::WriteBytes(data.Path() / "Score.dat", file);
  }
  KeyScript script;
  std::string error;
  const fs::path keys = GoldenDir() / (run.name + ".keys");
  if (!LoadKeyScript(keys.string(), script, error)) throw std::runtime_error(error);

  Outcome outcome;
  HeadlessPc pc;
  pc.FixSeed(run.seed);
  for (const ScriptedKey& key : script.keys) pc.ScheduleKey(key.atUs, key.key);
  fs::create_directories(ActualDir());
  // Pictures of an earlier failure would mislead whoever looks.
  for (const auto& entry : fs::directory_iterator(ActualDir())) {
    const std::string file = entry.path().filename().string();
    if (file.rfind(std::string(run.name) + "-", 0) == 0 &&
        file.find("-ACTUAL.") != std::string::npos)
      fs::remove(entry.path());
  }
  for (const GoldenShot& shot : run.shots) {
    pc.ScheduleAction(std::llround(shot.atSeconds * 1e6), [&, shot](HeadlessPc& p) {
      const std::string key = "shot " + shot.label;
      const std::string hash = ScreenHash(p);
      outcome[key] = hash;
      const auto want = expected.find(key);
      const bool differs = want == expected.end() || want->second != hash;
      if (record || differs) {
        const std::string file = run.name + "-" + shot.label + (record ? ".png" : "-ACTUAL.png");
        std::string err;
        SaveScreenshot(p, (ActualDir() / file).string(), err);
      }
    });
  }
  const fs::path old = fs::current_path();
  fs::current_path(data.Path());
  std::ostringstream warnings;
  int status = 0;
  {
    Zoks z(pc, warnings);
    z.run.monitorAnswerGiven = run.monitor != 0;
    if (run.monitor) z.run.monitorAnswer = std::string(1, run.monitor);
    status = test::RunUntil(z, pc, run.untilSeconds).value_or(124);
  }
  fs::current_path(old);
  // The screen the program left behind: the text screen after the table was saved.
  outcome["final-screen"] = ScreenHash(pc);
  outcome["exit"] = std::to_string(status);
  outcome["end-us"] = std::to_string(pc.Now());
  outcome["warnings"] = warnings.str().empty() ? "none" : "some";
  const fs::path score = data.Path() / "Score.dat";
  outcome["score"] = HexBytes(fs::exists(score) ? ReadBytes(score) : test::Bytes{});

  const fs::path wav = data.Path() / "sound.wav";
  if (!WriteSpeakerWav(wav.string(), pc.GetSpeaker(), pc.Now(), error))
    throw std::runtime_error(error);
  const std::vector<uint8_t> sound = ReadBytes(wav);
  Fnv f;
  f.Add(sound.data(), sound.size());
  outcome["wav"] = f.Hex();
  const auto want = expected.find("wav");
  if (!record && (want == expected.end() || want->second != outcome["wav"]))
    fs::copy_file(wav, ActualDir() / (std::string(run.name) + "-ACTUAL.wav"),
                  fs::copy_options::overwrite_existing);
  return outcome;
}

class Golden : public ::testing::TestWithParam<GoldenRun> {};

TEST_P(Golden, ReplaysAsRecorded) {
  const GoldenRun& run = GetParam();
  ASSERT_TRUE(fs::exists(fs::path(ZOKS_DATA_DIR) / "Pal.pat")) << "the artwork is not built";
  const fs::path goldenFile = GoldenDir() / (run.name + ".golden");
  if (Recording()) {
    const Outcome outcome = Replay(run, {}, true);
    for (const GoldenShot& shot : run.shots) {
      ASSERT_TRUE(outcome.count("shot " + shot.label))
          << run.name << ": the run ended before the shot " << shot.label;
    }
    EXPECT_EQ(outcome.at("exit"), std::to_string(run.wantExit))
        << run.name << ": the keys no longer play the game they were written for";
    for (const std::string& name : run.wantNames) {
      EXPECT_NE(outcome.at("score").find(HexBytes({name.begin(), name.end()})), std::string::npos)
          << run.name << ": the saved table lacks " << name;
    }
    WriteGolden(goldenFile, run, outcome);
    // A recording must replay the same: anything else would make the run useless as a guard.
    EXPECT_EQ(Replay(run, outcome, false), outcome) << "the run does not replay the same";
    return;
  }
  ASSERT_TRUE(fs::exists(goldenFile)) << goldenFile << " is missing: run `make golden`";
  const Outcome expected = ReadGolden(goldenFile);
  const Outcome actual = Replay(run, expected, false);
  for (const auto& [key, value] : expected) {
    const auto it = actual.find(key);
    ASSERT_NE(it, actual.end()) << run.name << ": " << key << " was not produced";
    std::string look;
    if (key.rfind("shot ", 0) == 0) {
      look = "; look at " +
             (ActualDir() / (std::string(run.name) + "-" + key.substr(5) + "-ACTUAL.png")).string();
    } else if (key == "wav") {
      look = "; look at " + (ActualDir() / (std::string(run.name) + "-ACTUAL.wav")).string();
    }
    EXPECT_EQ(it->second, value) << run.name << ": " << key << " differs" << look;
  }
  EXPECT_EQ(actual.size(), expected.size()) << run.name << ": the recording lists other items";
}

INSTANTIATE_TEST_SUITE_P(Runs, Golden, ::testing::ValuesIn(Runs()),
                         [](const ::testing::TestParamInfo<GoldenRun>& info) {
                           std::string name = info.param.name;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

// Every key script of the folder is a run that is replayed: a NAME.keys without its NAME.run
// (or the other way round) would be a recording nobody checks.
TEST(GoldenRuns, EachRunHasItsDescriptionKeysAndRecording) {
  std::vector<std::string> keys, described;
  for (const auto& entry : fs::directory_iterator(GoldenDir())) {
    if (entry.path().extension() == ".keys") keys.push_back(entry.path().stem().string());
  }
  for (const GoldenRun& run : Runs()) {
    described.push_back(run.name);
    EXPECT_TRUE(fs::exists(GoldenDir() / (run.name + ".keys"))) << run.name << " has no .keys";
    EXPECT_FALSE(run.shots.empty()) << run.name << " looks at no screen";
  }
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, described) << "a key script without its .run, or a .run without its script";
}

// A description the test cannot read is refused with its file and line, never half read.
struct BadRun {
  const char* name;
  const char* text;
  const char* says;
};
void PrintTo(const BadRun& c, std::ostream* out) {
  *out << c.name;
}
class GoldenRunFile : public ::testing::TestWithParam<BadRun> {};

TEST_P(GoldenRunFile, IsRefusedWithItsLine) {
  test::ScratchFolder folder("golden-run");
  const fs::path file = folder.Path() / "bad.run";
  std::ofstream(file) << GetParam().text;
  try {
    test::ReadGoldenRun(file);
    ADD_FAILURE() << "read without complaint";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().says), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GoldenRunFile,
    ::testing::Values(BadRun{"no_seed", "until 10\nshot 1 a\n", "no seed line"},
                      BadRun{"no_until", "seed 1\nshot 1 a\n", "no until line"},
                      BadRun{"unknown_word", "seed 1\nuntil 9\nsnapshot 1 a\n", ":3: no such line"},
                      BadRun{"seed_not_a_number", "seed one\n", ":1: seed needs a number"},
                      BadRun{"shot_without_label", "seed 1\nuntil 9\nshot 2\n",
                             ":3: a shot's label"},
                      BadRun{"label_twice", "seed 1\nshot 1 a\nshot 2 a\n", ":3: two shots"},
                      BadRun{"monitor_x", "monitor X\n", ":1: monitor is C or M"},
                      BadRun{"six_entries",
                             "seed 1\ntable 6 A\ntable 5 B\ntable 4 C\ntable 3 D\ntable 2 E\n"
                             "table 1 F\n",
                             ":7: the table holds five"},
                      BadRun{"long_name", "table 5 Thirteen char\n", ":1: a table name"},
                      BadRun{"extra_word", "seed 1 2\n", ":1: more than seed takes"}),
    [](const ::testing::TestParamInfo<BadRun>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zoks
