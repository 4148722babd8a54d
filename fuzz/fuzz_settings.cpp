// Fuzzes the settings file and zoks --write-settings: any text is read with at most a few
// messages, none holding a byte that acts on a terminal; any command line given with
// --write-settings over that text is either refused with such a message or makes a file that
// reads back as what was given, with every other setting as the old file had it, and that a
// second run with the same options leaves as it is.
//
// The input: the old file's text, a 0xFF byte, then the options, separated by 0x00 bytes.
#include <cstddef>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/Options.h"
#include "app/Settings.h"
#include "app/SettingsMerge.h"
#include "fuzz/FuzzCheck.h"

namespace {

using namespace zoks;

// Whether a message holds nothing but printable text and line ends.
bool Printable(std::string_view text) {
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c < 32 && c != '\n') || c == 127) return false;
  }
  return true;
}

// What reading a settings file of `text` gives, setting by setting.
std::map<std::string, std::string> ReadBack(std::string_view text) {
  Options o;
  std::ostringstream err;
  ApplySettingsText(text, "zoks.conf", o, err);
  const std::string messages = err.str();
  CHECK(Printable(messages));
  size_t lines = 0;
  for (const char c : messages) lines += c == '\n';
  CHECK(lines <= static_cast<size_t>(kShownBadLines) + 1);
  std::map<std::string, std::string> values;
  for (const SettingLine& line : CurrentSettings(o)) values[line.name] = line.value;
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\xFF');
  const std::string_view old = input.substr(0, split);
  std::vector<std::string> args = {"zoks", "--write-settings"};
  if (split != std::string_view::npos) {
    std::string_view rest = input.substr(split + 1);
    while (true) {
      const size_t end = rest.find('\0');
      args.emplace_back(rest.substr(0, end));
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
  }
  const std::map<std::string, std::string> before = ReadBack(old);

  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  std::string error;
  const std::optional<Options> o = ParseOptions(static_cast<int>(argv.size()), argv.data(), error);
  if (!o) {
    CHECK(!error.empty() && Printable(error));
    return 0;
  }
  std::string text;
  std::vector<std::string> left;
  if (!UpdatedSettingsText(old, *o, text, left, error)) {
    CHECK(!error.empty() && Printable(error));
    return 0;
  }
  CHECK(text.size() <= kMaxSettingsBytes);
  for (const std::string& option : left) CHECK(IsCommandLineOnly(option.substr(2)));
  // Read back: each setting given has its value, every other one is as the old file had it.
  std::map<std::string, std::string> want = before;
  for (const SettingLine& line : CurrentSettings(*o)) {
    if (o->onCommandLine.count(line.name)) want[line.name] = line.value;
  }
  CHECK(ReadBack(text) == want);
  std::string again;
  CHECK(UpdatedSettingsText(text, *o, again, left, error));
  CHECK(again == text);
  return 0;
}
