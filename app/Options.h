// The command line of zoks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
  bool sound = true;
  bool pauseWhenHidden = true;
  std::string recordFile;
  bool help = false;
  bool version = false;
};

// Parses argv. On a bad option returns nothing and puts a one-line reason in `error`.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
std::string UsageText();

}  // namespace zoks
