// The settings file, zoks.conf in the player's config folder ($XDG_CONFIG_HOME/zoks): "name =
// value" lines for the options, read before the command line, which wins over it. The game only
// ever reads it; `zoks --write-settings` writes it anew.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "app/Options.h"

namespace zoks {

// Applies every good line of a settings file's text to `o`. Each bad line is named on `err`
// ("zoks: FILE:N: reason; the line is skipped") and the rest still applies.
void ApplySettingsText(std::string_view text, const std::string& fileName, Options& o,
                       std::ostream& err, const NameCheck& check = {});

// Reads the settings file, when there is one, into `o`. A file that cannot be read is named on
// `err`, and the game goes on with what it has.
void ReadSettingsFile(const std::filesystem::path& file, Options& o, std::ostream& err,
                      const NameCheck& check = {});

// The settings as they are now, as a commented settings file.
std::string SettingsFileText(const Options& o);

// Writes SettingsFileText to `file` through a temporary file beside it, making its folder if
// needed; a file that was there already is kept as FILE.old. False with the reason.
bool WriteSettingsFile(const std::filesystem::path& file, const Options& o, std::string& error);

}  // namespace zoks
