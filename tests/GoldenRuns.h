// The golden runs' descriptions: tests/golden/NAME.run beside the run's key script NAME.keys and
// what it gave, NAME.golden. Read by the golden test and the headless benchmark.
//
// A description is lines of a word and its value ("#" starts a comment line):
//   seed N            the PC's random seed (required)
//   monitor C|M       the start-up question's answer given beforehand; without it the key
//                     script types the answer
//   until SECONDS     the machine is switched off here if the game has not ended (required)
//   table SCORE NAME  an entry of Score.dat before the run, best first, up to five; without any
//                     the run starts with no Score.dat
//   shot SECONDS LABEL  the screen at this moment is hashed under LABEL (letters, digits, '-')
//   exit N            the exit status the run must come to (checked when it is recorded)
//   name NAME         a name the saved table must hold then, one line each
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace zoks::test {

struct GoldenShot {
  double atSeconds = 0;
  std::string label;
};

struct GoldenRun {
  std::string name;
  uint64_t seed = 0;
  char monitor = 0;  // 'C' or 'M' given beforehand, or 0 when the script types it
  std::vector<std::pair<int16_t, std::string>> table;  // Score.dat before the run
  std::vector<GoldenShot> shots;
  double untilSeconds = 0;
  int wantExit = 0;
  std::vector<std::string> wantNames;
};

// Names the run in test output instead of dumping its bytes.
inline void PrintTo(const GoldenRun& run, std::ostream* out) {
  *out << run.name;
}

// Reads NAME.run; throws std::runtime_error naming the file and line of what it cannot read.
inline GoldenRun ReadGoldenRun(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  GoldenRun run;
  run.name = file.stem().string();
  bool seed = false, until = false;
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    auto bad = [&](const std::string& why) {
      throw std::runtime_error(file.string() + ":" + std::to_string(n) + ": " + why);
    };
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string word, rest;
    words >> word;
    auto number = [&](auto& value) {
      if (!(words >> value)) bad(word + " needs a number");
    };
    auto restOfLine = [&] {
      std::getline(words >> std::ws, rest);
      return rest;
    };
    auto ended = [&] {
      if (words >> rest) bad("more than " + word + " takes: " + rest);
    };
    if (word == "seed") {
      number(run.seed);
      ended();
      seed = true;
    } else if (word == "monitor") {
      const std::string answer = restOfLine();
      if (answer != "C" && answer != "M") bad("monitor is C or M, not \"" + answer + "\"");
      run.monitor = answer[0];
    } else if (word == "until") {
      number(run.untilSeconds);
      ended();
      until = run.untilSeconds > 0;
      if (!until) bad("until needs a time after the start");
    } else if (word == "table") {
      int score = 0;
      number(score);
      if (score < -32768 || score > 32767) bad("a score is a 16-bit number");
      const std::string name = restOfLine();
      if (name.empty() || name.size() > 12) bad("a table name has 1 to 12 characters");
      if (run.table.size() == 5) bad("the table holds five entries");
      run.table.emplace_back(static_cast<int16_t>(score), name);
    } else if (word == "shot") {
      GoldenShot shot;
      number(shot.atSeconds);
      words >> shot.label;
      ended();
      const bool plain =
          !shot.label.empty() && std::all_of(shot.label.begin(), shot.label.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '-';
          });
      if (!plain) bad("a shot's label is letters, digits and '-'");
      for (const GoldenShot& other : run.shots) {
        if (other.label == shot.label) bad("two shots are labelled " + shot.label);
      }
      run.shots.push_back(shot);
    } else if (word == "exit") {
      number(run.wantExit);
      ended();
    } else if (word == "name") {
      const std::string name = restOfLine();
      if (name.empty()) bad("name needs a name");
      run.wantNames.push_back(name);
    } else {
      bad("no such line: " + word);
    }
  }
  if (!seed) throw std::runtime_error(file.string() + ": no seed line");
  if (!until) throw std::runtime_error(file.string() + ": no until line");
  return run;
}

// Every run of the folder (each NAME.run), by name.
inline std::vector<GoldenRun> ReadGoldenRuns(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".run") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  std::vector<GoldenRun> runs;
  for (const auto& file : files) runs.push_back(ReadGoldenRun(file));
  return runs;
}

}  // namespace zoks::test
