// Writing and reading the notes of recordings.
#include "game/Recording.h"

#include <cstdlib>

#include "game/Attract.h"

namespace zoks {

namespace {

std::string Hex(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (const uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

bool FromHex(const std::string& text, std::vector<uint8_t>& bytes) {
  auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  if (text.size() % 2 != 0) return false;
  bytes.clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    const int high = digit(text[i]), low = digit(text[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes.push_back(static_cast<uint8_t>(high * 16 + low));
  }
  return true;
}

// The score table is 70 bytes; a recording names no larger one.
constexpr size_t kLargestTable = 4096;

}  // namespace

std::string RecordingHeader(uint64_t seed, std::optional<char> monitor,
                            const std::vector<uint8_t>& table) {
  std::string header = "# zoks key script, seed " + std::to_string(seed) + "\n";
  header += "# replay: zoks --replay FILE, or zoks --headless --seed " + std::to_string(seed);
  if (monitor) header += std::string(" --monitor ") + *monitor;
  header += " --keys FILE\n";
  header += NoteLine("build", kBuildName);
  header += NoteLine("plays", std::to_string(kPlayVersion));
  header += NoteLine("seed", std::to_string(seed));
  if (monitor) header += NoteLine("monitor", std::string(1, *monitor));
  header += NoteLine("table", table.empty() ? "none" : Hex(table));
  return header;
}

bool ReadRecording(const std::string& path, Recording& recording, std::string& error) {
  Recording read;
  if (!LoadKeyScript(path, read.script, error)) return false;
  std::string why;
  const std::string* seed = read.script.Note("seed");
  if (!seed) {
    error = path + ": not a recording (it names no seed)";
    return false;
  }
  if (!PlaysTheSame(read.script, why)) {
    error = path + " cannot be replayed: " + why;
    return false;
  }
  char* end = nullptr;
  read.seed = std::strtoull(seed->c_str(), &end, 10);
  if (seed->empty() || *end != '\0' || (*seed)[0] == '-') {
    error = path + ": the seed '" + *seed + "' is not a number";
    return false;
  }
  if (const std::string* monitor = read.script.Note("monitor")) {
    if (*monitor != "C" && *monitor != "M") {
      error = path + ": the monitor answer '" + *monitor + "' is neither C nor M";
      return false;
    }
    read.monitor = (*monitor)[0];
  }
  if (const std::string* table = read.script.Note("table"); table && *table != "none") {
    if (table->size() > 2 * kLargestTable || !FromHex(*table, read.table)) {
      error = path + ": its score table is not one of hexadecimal bytes";
      return false;
    }
  }
  recording = std::move(read);
  return true;
}

}  // namespace zoks
