// Reading the player's gamepad mappings.
#include "platform/PadMappings.h"

#include <cctype>

#include "platform/ShownText.h"
#include "platform/Words.h"

namespace zoks {

namespace {

bool IsGuid(std::string_view guid) {
  // This word stands in place of the hexadecimal digits; as it is not 32 characters long,
  // PadGuidKey leaves it whole.
  if (guid == "xinput") return true;
  if (guid.size() != 32) return false;
  for (const char c : guid) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Why a line is not a mapping ("" when it is one); `system` gets its platform field, if any.
std::string WhyNotAMapping(std::string_view line, std::string_view& guid,
                           std::string_view& system) {
  const size_t first = line.find(',');
  // With no first comma the search stops here, since npos + 1 would wrap to 0 and start again from
  // the beginning of the line.
  const size_t second = first == std::string_view::npos ? first : line.find(',', first + 1);
  if (second == std::string_view::npos) return "not a mapping (GUID,name,button:input,...)";
  guid = line.substr(0, first);
  if (!IsGuid(guid)) return "'" + ShownText(guid) + "' is not a GUID of 32 hexadecimal digits";
  int pairs = 0;
  std::string_view rest = line.substr(second + 1);
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    const std::string_view field = rest.substr(0, comma);
    // The last field may have no comma after it; the rest is then dropped whole, as npos + 1 would
    // remove nothing and the loop would not end.
    rest.remove_prefix(comma == std::string_view::npos ? rest.size() : comma + 1);
    // An empty field is no error, so a line may end in a comma.
    if (field.empty()) continue;
    const size_t colon = field.find(':');
    // Both sides of the colon must be filled: "a", ":b0" and "a:" are all refused.
    if (colon == 0 || colon == std::string_view::npos || colon + 1 == field.size())
      return "'" + ShownText(field) + "' is not a button:input pair";
    // The platform field is not counted as a pair, so a line that holds nothing else still maps no
    // button.
    if (field.substr(0, colon) == "platform") {
      system = field.substr(colon + 1);
    } else {
      ++pairs;
    }
  }
  if (pairs == 0) return "maps no button";
  return "";
}

}  // namespace

std::string PadGuidKey(std::string_view guid) {
  std::string key(guid);
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The GUID's bytes 2 and 3 (hexadecimal digits 4 to 7).
  if (key.size() == 32) key.replace(4, 4, "0000");
  return key;
}

// The pointer leads into `mappings` itself, so it is good only while that table lives and its
// entry stays.
const std::string* FindPadMapping(const PadMappings& mappings, std::string_view guid) {
  std::string key = PadGuidKey(guid);
  if (const auto it = mappings.byGuid.find(key); it != mappings.byGuid.end()) return &it->second;
  // Bytes 12 and 13 hold the pad's version.
  if (key.size() != 32) return nullptr;
  // Two digits make a byte, so bytes 12 and 13 are digits 24 to 27.
  key.replace(24, 4, "0000");
  const auto it = mappings.byGuid.find(key);
  return it == mappings.byGuid.end() ? nullptr : &it->second;
}

PadMappings ReadPadMappings(std::string_view text, std::string_view platform) {
  PadMappings mappings;
  int number = 0;
  while (!text.empty()) {
    // Blank lines and comments are counted too, so the number in a reason is the line's place in
    // the text.
    ++number;
    const size_t end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    std::string_view guid, system;
    const std::string why = WhyNotAMapping(line, guid, system);
    if (!why.empty()) {
      // The count goes on past the limit; only the kept reasons stop at kShownBadMappings.
      if (++mappings.badLines <= kShownBadMappings)
        mappings.bad.push_back(std::to_string(number) + ": " + why);
      continue;
    }
    // A line without a platform field is taken on every system.
    if (!system.empty() && system != platform) {
      ++mappings.otherSystems;
      continue;
    }
    ++mappings.taken;
    std::string key = PadGuidKey(guid);
    // Assignment lets a later line replace an earlier one for the same pad, though `taken` counts
    // both. The tail starts at the comma after the GUID, so only the GUID is rewritten.
    mappings.byGuid[key] = key + std::string(line.substr(guid.size()));
  }
  return mappings;
}

}  // namespace zoks
