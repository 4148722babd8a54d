// What zoks --write-settings makes of the settings file's text: the lines of the settings it is
// given change, every other line (comments, settings it was not given, lines it does not know,
// their order) stays as the player left it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/Options.h"

namespace zoks {

struct SettingChange {
  std::string name;
  std::string value;  // as the settings file writes it
};

// Why `value` cannot stand in a settings file and read back the same ("" when it can): a line
// break, another control character, or a blank at either end, which reading trims.
std::string WhyNotASettingValue(std::string_view value);

// The settings the command line of `o` gave, in the order of the option table, with their values
// as the file writes them. An option that belongs to the command line alone is left out and
// named in `left` ("--headless"). False with the reason when a value cannot be held.
bool SettingChanges(const Options& o, std::vector<SettingChange>& changes,
                    std::vector<std::string>& left, std::string& error);

// The text `old` with each change made: the first line that sets that setting takes the new
// value and later ones go (they would win over it); without one, the commented example
// "#name = ..." becomes the setting, or it is added at the end. An empty `old` (no file yet)
// starts from the commented file of every setting at its default.
std::string MergeSettingsText(std::string_view old, const std::vector<SettingChange>& changes);

// Both steps: the new text of the file that held `old`. False with the reason when a value
// cannot be held or the file is too large to be a settings file.
bool UpdatedSettingsText(std::string_view old, const Options& o, std::string& text,
                         std::vector<std::string>& left, std::string& error);

}  // namespace zoks
