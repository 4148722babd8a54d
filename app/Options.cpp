// Parsing the command line of zoks.
#include "app/Options.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/headless/KeyScript.h"

namespace zoks {

namespace {

// Moments of a headless run, as the key scripts take them: up to a day of simulated time.
bool ParseSeconds(std::string_view text, double& seconds) {
  const std::string s(text);
  char* end = nullptr;
  seconds = std::strtod(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size() && std::isfinite(seconds) && seconds >= 0 &&
         seconds <= kLatestScriptSeconds;
}

// A whole number from 0 to 2^64 - 1, digits only.
bool ParseUnsigned(std::string_view text, uint64_t& value) {
  if (text.empty()) return false;
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    const auto digit = static_cast<uint64_t>(c - '0');
    if (value > (UINT64_MAX - digit) / 10) return false;
    value = value * 10 + digit;
  }
  return true;
}

}  // namespace

std::string UsageText() {
  return "usage: zoks [options]\n"
         "  --monitor C|M          answer the start-up question (colour or mono zoks)\n"
         "  --data DIR             keep everything in DIR: artwork, Score.dat, screenshots\n"
         "  --seed N               the same columns every run\n"
         "  --fullscreen           fill the desktop (Alt+Enter switches)\n"
         "  --scale N              window size as a multiple of 320 x 240\n"
         "  --aspect on|off        4:3 like a CRT (on), or square pixels (off)\n"
         "  --no-sound             silence, with the same timing\n"
         "  --no-pause             keep running when the window loses focus\n"
         "  --record FILE          write the run's keys as a key script for --headless\n"
         "  --headless             run without a window, on the simulated PC alone:\n"
         "    --keys FILE            key script: lines '<seconds> <key> [<key> ...]'\n"
         "    --until SECONDS        switch off at that moment (nothing saved, status 124)\n"
         "    --screenshot-at S:FILE.png   a picture of the screen at S seconds (repeatable)\n"
         "    --wav FILE             what the speaker played\n"
         "  --help, --version\n";
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&](std::string_view& out) {
      if (i + 1 >= argc) {
        error = std::string(arg) + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string_view v;
    if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--version") {
      o.version = true;
    } else if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--fullscreen") {
      o.fullscreen = true;
    } else if (arg == "--no-sound") {
      o.sound = false;
    } else if (arg == "--no-pause") {
      o.pauseWhenHidden = false;
    } else if (arg == "--monitor") {
      if (!value(v)) return std::nullopt;
      if (v != "C" && v != "c" && v != "M" && v != "m") {
        error = "--monitor takes C or M, not '" + std::string(v) + "'";
        return std::nullopt;
      }
      o.monitor = static_cast<char>(v[0] & ~0x20);
    } else if (arg == "--seed") {
      uint64_t seed = 0;
      if (!value(v)) return std::nullopt;
      if (!ParseUnsigned(v, seed)) {
        error = "--seed takes a whole number, not '" + std::string(v) + "'";
        return std::nullopt;
      }
      o.seed = seed;
    } else if (arg == "--data") {
      if (!value(v)) return std::nullopt;
      // An empty name would mean the folder the game was started in, without anyone saying so.
      if (v.empty()) {
        error = "--data takes a folder, not an empty name";
        return std::nullopt;
      }
      o.dataDir = std::string(v);
    } else if (arg == "--keys") {
      if (!value(v)) return std::nullopt;
      o.keysFile = std::string(v);
    } else if (arg == "--until") {
      double seconds = 0;
      if (!value(v)) return std::nullopt;
      if (!ParseSeconds(v, seconds)) {
        error = "--until takes seconds, not '" + std::string(v) + "'";
        return std::nullopt;
      }
      o.untilSeconds = seconds;
    } else if (arg == "--screenshot-at") {
      if (!value(v)) return std::nullopt;
      const size_t colon = v.find(':');
      Screenshot shot;
      if (colon == std::string_view::npos || colon + 1 == v.size() ||
          !ParseSeconds(v.substr(0, colon), shot.atSeconds)) {
        error = "--screenshot-at takes SECONDS:FILE.png, not '" + std::string(v) + "'";
        return std::nullopt;
      }
      shot.file = std::string(v.substr(colon + 1));
      o.screenshots.push_back(shot);
    } else if (arg == "--wav") {
      if (!value(v)) return std::nullopt;
      o.wavFile = std::string(v);
    } else if (arg == "--record") {
      if (!value(v)) return std::nullopt;
      o.recordFile = std::string(v);
    } else if (arg == "--scale") {
      uint64_t scale = 0;
      if (!value(v)) return std::nullopt;
      if (!ParseUnsigned(v, scale) || scale < 1 || scale > 16) {
        error = "--scale takes a whole number from 1 to 16, not '" + std::string(v) + "'";
        return std::nullopt;
      }
      o.scale = static_cast<int>(scale);
    } else if (arg == "--aspect") {
      if (!value(v)) return std::nullopt;
      if (v != "on" && v != "off") {
        error = "--aspect takes on or off, not '" + std::string(v) + "'";
        return std::nullopt;
      }
      o.aspect = v == "on";
    } else {
      error = "unknown option '" + std::string(arg) + "'";
      return std::nullopt;
    }
  }
  if (!o.headless &&
      (!o.keysFile.empty() || o.untilSeconds || !o.screenshots.empty() || !o.wavFile.empty())) {
    error = "--keys, --until, --screenshot-at and --wav belong to --headless runs";
    return std::nullopt;
  }
  return o;
}

}  // namespace zoks
