// The player's own gamepad mappings, in the form of SDL's gamecontrollerdb.txt: one pad on a
// line, "GUID,name,a:b0,b:b1,...,platform:Linux,". Read in one pass into a table by the pad's
// GUID, so that a file of any length loads in time linear in its length; a face adds a pad's
// mapping when that pad is plugged in.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zoks {

struct PadMappings {
  // The line of each pad by its GUID (PadGuidKey), the GUID in the line written so too; of two
  // lines for one pad, the later.
  std::unordered_map<std::string, std::string> byGuid;
  int taken = 0;         // lines taken for this system
  int otherSystems = 0;  // lines of pads on other systems ("platform:Windows"), left out
  int badLines = 0;      // lines that are no mapping
  // The first bad lines, "N: reason" with the line's number; at most kShownBadMappings.
  std::vector<std::string> bad;
};

inline constexpr int kShownBadMappings = 20;

// Reads the mappings of `text` for the system SDL calls `platform` ("Linux", "Windows", ...).
// Blank lines and lines that begin with # are skipped.
PadMappings ReadPadMappings(std::string_view text, std::string_view platform);

// The table's key for a GUID as SDL writes it: lower case, without the check sum of the pad's
// name that SDL keeps in a pad's GUID but never in a mapping's.
std::string PadGuidKey(std::string_view guid);

// The line for the pad of that GUID: the one of its very GUID, else the one of its kind
// without a version, as SDL looks them up; nothing when the file has none.
const std::string* FindPadMapping(const PadMappings& mappings, std::string_view guid);

}  // namespace zoks
