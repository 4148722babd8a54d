// The settings file, zoks.conf in the player's config folder ($XDG_CONFIG_HOME/zoks): "name =
// value" lines for the options, read before the command line, which wins over it. The game only
// ever reads it; `zoks --write-settings` changes the lines of the settings it is given.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/Options.h"

namespace zoks {

// A settings file larger than this is not a settings file; only its start is read.
constexpr size_t kMaxSettingsBytes = 1 << 20;
// The bad lines of a file named one by one; the rest are counted.
constexpr int kShownBadLines = 20;

// What one line of a settings file is (without its '\n'): blank or a comment, a setting, whose
// name and value are then given without the blanks around them, or neither.
enum class SettingLineKind { Blank, Setting, Bad };
SettingLineKind ReadSettingLine(std::string_view line, std::string_view& name,
                                std::string_view& value);

// Calls `each` with the name and value of every "name = value" line of `text` (a setting's
// reason to refuse it goes into `error`); `bad` gets each line that is not one, or was refused,
// with its number. Blank lines and lines that begin with # are skipped.
void ForEachSettingLine(std::string_view text,
                        const std::function<void(int line, std::string_view name,
                                                 std::string_view value, std::string& error)>& each,
                        const std::function<void(int line, const std::string& error)>& bad);

// Applies every good line of a settings file's text to `o`, noting in `o.fromFile` where each
// came from. The first bad lines are named on `err` ("zoks: FILE:N: reason; the line is
// skipped"), the others counted in one more line; the rest still applies.
void ApplySettingsText(std::string_view text, const std::string& fileName, Options& o,
                       std::ostream& err, const NameCheck& check = {});

// Reads the settings file, when there is one, into `o`. A file that cannot be read is named on
// `err`, and the game goes on with what it has.
void ReadSettingsFile(const std::filesystem::path& file, Options& o, std::ostream& err,
                      const NameCheck& check = {});

// The settings as they are now, as a commented settings file.
std::string SettingsFileText(const Options& o);

// Makes the changes of zoks --write-settings (UpdatedSettingsText) in `file`, under its lock and
// atomically, keeping the player's own file as FILE.old (a hand edit since the last run makes it
// anew); a file not there yet is written with every setting as a commented example. The options
// that cannot be settings are named in `left`.
bool WriteSettingsFile(const std::filesystem::path& file, const Options& o,
                       std::vector<std::string>& left, std::string& error);

}  // namespace zoks
