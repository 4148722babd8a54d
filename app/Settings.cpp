// Reading and writing the settings file.
#include "app/Settings.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "app/SettingsMerge.h"
#include "platform/PlayerFiles.h"
#include "platform/ShownText.h"
#include "platform/Words.h"

namespace zoks {

namespace {}  // namespace

// Splits at the first "=", so a value may hold more of them: "a = b=c" gives the name "a" and the
// value "b=c". Both are views into the caller's text, and they are set only when the result is
// Setting.
SettingLineKind ReadSettingLine(std::string_view line, std::string_view& name,
                                std::string_view& value) {
  line = Trim(line);
  // Only a "#" at the front makes a comment; one further along stays part of the value.
  if (line.empty() || line.front() == '#') return SettingLineKind::Blank;
  const size_t eq = line.find('=');
  // A line without a name is bad, but an empty value is let through, since "key.ACTION =" is how
  // an action is left without keys.
  if (eq == std::string_view::npos || Trim(line.substr(0, eq)).empty()) return SettingLineKind::Bad;
  name = Trim(line.substr(0, eq));
  value = Trim(line.substr(eq + 1));
  return SettingLineKind::Setting;
}

// Blank and comment lines are counted too, so the number passed on is the line's true place in the
// text. The each callback refuses a setting by filling error, which then goes to bad just as a
// malformed line does.
void ForEachSettingLine(std::string_view text,
                        const std::function<void(int line, std::string_view name,
                                                 std::string_view value, std::string& error)>& each,
                        const std::function<void(int line, const std::string& error)>& bad) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // an editor's UTF-8 mark
  int number = 0;
  while (!text.empty()) {
    ++number;
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // The last line may have no newline. There end is npos, and end + 1 would wrap to 0, remove
    // nothing and loop for ever.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    std::string_view name, value;
    std::string error;
    switch (ReadSettingLine(line, name, value)) {
      case SettingLineKind::Blank:
        continue;
      case SettingLineKind::Setting:
        each(number, name, value, error);
        break;
      case SettingLineKind::Bad:
        error = "not a 'name = value' line";
        break;
    }
    if (!error.empty()) bad(number, error);
  }
}

// Lines take effect in order on top of what o already holds, and a bad line does not stop those
// after it. For a name given twice, fromFile ends up with the later accepted line.
void ApplySettingsText(std::string_view text, const std::string& fileName, Options& o,
                       std::ostream& err, const NameCheck& check) {
  const std::string shownName = ShownText(fileName, 4096);
  int bad = 0;
  ForEachSettingLine(
      text,
      [&](int number, std::string_view name, std::string_view value, std::string& error) {
        if (ApplySetting(o, name, value, error, check))
          o.fromFile[std::string(name)] = fileName + ":" + std::to_string(number);
      },
      [&](int number, const std::string& error) {
        // Counting goes on past the limit so that the closing message can give totals: with a
        // limit of 5, 8 bad lines would give five messages, then "3 more bad lines (8 in all)".
        if (++bad <= kShownBadLines)
          err << "zoks: " << shownName << ":" << number << ": " << error
              << "; the line is skipped\n";
      });
  if (bad > kShownBadLines) {
    err << "zoks: " << shownName << ": " << bad - kShownBadLines << " more bad lines (" << bad
        << " in all) are skipped without a word each\n";
  }
}

// No outcome here ends the run: when the file is absent, a folder or unreadable, o stays as it was
// and the function returns.
void ReadSettingsFile(const std::filesystem::path& file, Options& o, std::ostream& err,
                      const NameCheck& check) {
  std::error_code ec;
  const std::string shown = ShownText(file.string(), 4096);
  // This follows links, so a link whose target is gone also gives not_found; symlink_status then
  // looks at the link itself to tell the two cases apart.
  const auto status = std::filesystem::status(file, ec);
  if (status.type() == std::filesystem::file_type::not_found) {
    // No settings: the defaults. A link to nothing, though, is a file the player meant to use.
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(file, ec))) {
      const std::filesystem::path target = std::filesystem::read_symlink(file, ec);
      err << "zoks: the settings file " << shown << " is a link to "
          << ShownText(target.string(), 4096) << ", which is not there; it is not used\n";
    }
    return;
  }
  if (status.type() == std::filesystem::file_type::directory) {
    err << "zoks: the settings file " << shown << " is a folder; it is not used\n";
    return;
  }
  // Without waiting: a FIFO in its place must not hold the game up, --help included.
  ReadForm form;
  form.maxBytes = kMaxSettingsBytes;
  FileBytes read = ReadWholeFile(FilePlace(file.string()), form);
  // The file can vanish between the status check and the read, which then counts as having no
  // settings.
  if (read.got == Got::Missing) return;
  if (read.got == Got::Refused) {
    err << "zoks: cannot read the settings file " << shown << " (" << ShownText(read.reason, 4096)
        << "); it is not used\n";
    return;
  }
  std::string& text = read.bytes;
  if (read.cut) {
    err << "zoks: the settings file " << shown << " is larger than 1 MiB; only its start is used\n";
    // The cut may fall inside a line, and half a line can still look valid: "volume = 70" cut to
    // "volume = 7" would set the wrong volume. Everything from the last newline on is dropped, and
    // with no newline nothing is kept.
    text.resize(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n'));
  }
  ApplySettingsText(text, file.string(), o, err, check);
}

std::string SettingsFileText(const Options& o) {
  std::ostringstream out;
  out << "# zoks settings: one \"name = value\" on a line; a line that begins with # is a "
         "comment.\n"
         "# Every option of zoks --help is a setting of the same name, and an option given on "
         "the\n"
         "# command line wins over its setting here. Switches take yes or no. A line \"#name = "
         "...\"\n"
         "# shows a setting at its default (or, where it has none, the form of its value).\n"
         "#\n"
         "# key.ACTION: the keys that do it, by SDL key name (Left, A, Keypad 4, Space, Return,\n"
         "# Escape, F3, Pause, ...), separated by commas; nothing after \"=\" leaves it without "
         "keys.\n"
         "# A key of the game's own that is bound elsewhere no longer does its old action.\n"
         "# pad.ACTION: the gamepad's buttons by SDL game controller name (a b x y back guide "
         "start\n"
         "# leftshoulder rightshoulder leftstick rightstick dpup dpdown dpleft dpright misc1).\n";
  for (const SettingLine& line : CurrentSettings(o)) {
    out << "\n# " << line.help << "\n";
    if (line.set) {
      out << line.name << " = " << line.value << "\n";
    } else {
      // With "#" in front, ReadSettingLine takes the line as Blank, so reading the file back
      // leaves the setting at its default until the player removes the mark.
      out << "#" << line.name << " =" << (line.example.empty() ? "" : " ") << line.example << "\n";
    }
  }
  return out.str();
}

bool WriteSettingsFile(const std::filesystem::path& file, const Options& o,
                       std::vector<std::string>& left, std::string& error) {
  // A value the file cannot hold is refused before anything is touched.
  std::vector<SettingChange> changes;
  // Called for its check and to fill left; changes is not used again, as the new text is worked
  // out from o inside the update.
  if (!SettingChanges(o, changes, left, error)) return false;
  if (!MakeFolder(file.parent_path(), error)) return false;
  const std::optional<Folder> folder = Folder::Open(file.parent_path().string(), error);
  if (!folder) return false;
  // Under the file's lock, on what it holds at that moment: two runs at once both take effect,
  // and the player's own first file stays as zoks.conf.old.
  SaveForm form;
  form.keepBackup = true;
  form.staleSeconds = 0;
  form.maxBytes = kMaxSettingsBytes;
  std::string refused;
  // The new text is built in the callback from the contents UpdateFile hands it, not from an
  // earlier read, which could miss what another run has just written.
  const bool saved = UpdateFile(
      {*folder, file.filename().string()},
      [&](const std::string& now) -> std::optional<std::string> {
        std::string text;
        std::vector<std::string> unused;
        if (!UpdatedSettingsText(now, o, text, unused, refused)) return std::nullopt;
        return text;
      },
      error, form);
  if (!saved) return false;
  // The callback can only return text or nothing, so the reason for a refusal comes out through
  // refused. It is checked even when UpdateFile reports success, or a refusal would pass for a
  // save.
  if (!refused.empty()) {
    error = refused;
    return false;
  }
  return true;
}

}  // namespace zoks
