// Making the changes of zoks --write-settings in the settings file's text.
#include "app/SettingsMerge.h"

#include <map>

#include "app/Settings.h"
#include "platform/ShownText.h"

namespace zoks {

namespace {

// The UTF-8 byte order mark some editors put at the start of a file. MergeSettingsText takes it
// off before the lines are read, as it would otherwise stick to the first line's name, and puts it
// back in front.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Text and end of every line joined in order give the input back byte for byte. A line to drop is
// marked gone and not erased, because MergeSettingsText holds indexes into the list.
struct Line {
  std::string text;  // without its end
  std::string end;   // "\n", "\r\n", or "" for a last line without one
  bool gone = false;
};

// "a\r\nb" gives "a" with "\r\n" and "b" with "". A final '\n' starts no further empty line, and
// empty text gives no lines.
std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    Line line;
    line.text = std::string(text.substr(0, end));
    if (end != std::string_view::npos) {
      line.end = "\n";
      if (!line.text.empty() && line.text.back() == '\r') {
        line.text.pop_back();
        line.end = "\r\n";
      }
    }
    lines.push_back(std::move(line));
    // Without a '\n', `end` is npos and end + 1 would wrap to 0, so the loop would never finish.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

std::string SettingText(const SettingChange& change) {
  return change.value.empty() ? change.name + " =" : change.name + " = " + change.value;
}

}  // namespace

std::string WhyNotASettingValue(std::string_view value) {
  for (const char ch : value) {
    // Where char is signed, the bytes of non-ASCII UTF-8 are negative and would count as below 32.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\n' || c == '\r') return "it holds a line break";
    if (c < 32 || c == 127) return "it holds a control character";
  }
  if (!value.empty() && (value.front() == ' ' || value.back() == ' '))
    return "it begins or ends with a blank, which reading the file trims";
  return "";
}

bool SettingChanges(const Options& o, std::vector<SettingChange>& changes,
                    std::vector<std::string>& left, std::string& error) {
  changes.clear();
  left.clear();
  // Done before any value is checked, so `left` is complete even when a value is then refused.
  for (const std::string& name : o.onCommandLine) {
    if (IsCommandLineOnly(name)) left.push_back("--" + name);
  }
  for (const SettingLine& line : CurrentSettings(o)) {
    if (!o.onCommandLine.count(line.name)) continue;
    if (const std::string why = WhyNotASettingValue(line.value); !why.empty()) {
      error = "--" + line.name + " '" + ShownText(line.value) +
              "' cannot be kept in the settings file: " + why;
      return false;
    }
    changes.push_back({line.name, line.value});
  }
  return true;
}

std::string MergeSettingsText(std::string_view old, const std::vector<SettingChange>& changes) {
  std::string mark;
  if (old.substr(0, kUtf8Mark.size()) == kUtf8Mark) {
    mark = kUtf8Mark;
    old.remove_prefix(kUtf8Mark.size());
  }
  std::string fresh;
  // A file that holds nothing but the mark counts as empty too. `fresh` stands outside the block
  // because `old` views it until SplitLines has copied the lines.
  if (old.empty()) {
    fresh = SettingsFileText(Options{});
    old = fresh;
  }
  std::vector<Line> lines = SplitLines(old);
  // Where each setting is set, and where its commented example stands.
  std::map<std::string, std::vector<size_t>, std::less<>> setAt;
  std::map<std::string, size_t, std::less<>> exampleAt;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view name, value;
    const std::string_view text = lines[i].text;
    if (ReadSettingLine(text, name, value) == SettingLineKind::Setting) {
      setAt[std::string(name)].push_back(i);
      continue;
    }
    // Only a # with the name right behind it can be an example: "#name = 2" is one, "# name = 2"
    // is prose and stays.
    const size_t hash = text.find_first_not_of(" \t");
    if (hash == std::string_view::npos || text[hash] != '#' || hash + 1 >= text.size() ||
        text[hash + 1] == ' ' || text[hash + 1] == '\t')
      continue;
    if (ReadSettingLine(text.substr(hash + 1), name, value) == SettingLineKind::Setting)
      exampleAt.emplace(std::string(name), i);  // the first one
  }
  std::vector<std::string> added;
  for (const SettingChange& change : changes) {
    if (const auto set = setAt.find(change.name); set != setAt.end()) {
      lines[set->second.front()].text = SettingText(change);
      for (size_t k = 1; k < set->second.size(); ++k) lines[set->second[k]].gone = true;
    } else if (const auto example = exampleAt.find(change.name); example != exampleAt.end()) {
      lines[example->second].text = SettingText(change);
    } else {
      added.push_back(SettingText(change));
    }
  }
  // Added lines end as the file's first line does, so a "\r\n" file stays one.
  const std::string end = !lines.empty() && !lines.front().end.empty() ? lines.front().end : "\n";
  std::string text = mark;
  for (const Line& line : lines) {
    if (!line.gone) text += line.text + line.end;
  }
  // A last line without an end gets one first; otherwise "a = 1" and an added "b = 2" would become
  // "a = 1b = 2".
  if (!added.empty() && !text.empty() && text.back() != '\n') text += end;
  for (const std::string& line : added) text += line + end;
  return text;
}

bool UpdatedSettingsText(std::string_view old, const Options& o, std::string& text,
                         std::vector<std::string>& left, std::string& error) {
  if (old.size() > kMaxSettingsBytes) {
    error =
        "the settings file is larger than 1 MiB, so it is not a settings file the game reads "
        "whole; it is left as it is";
    return false;
  }
  std::vector<SettingChange> changes;
  if (!SettingChanges(o, changes, left, error)) return false;
  text = MergeSettingsText(old, changes);
  // A file that passed the first check can outgrow the limit through added lines or longer values.
  // `text` is already filled here, so it counts only when the result is true.
  if (text.size() > kMaxSettingsBytes) {
    error =
        "the settings would be larger than 1 MiB, more than the game reads; the file is left "
        "as it is";
    return false;
  }
  return true;
}

}  // namespace zoks
