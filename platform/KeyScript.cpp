// Parsing and writing key scripts and the notes of recordings.
#include "platform/KeyScript.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/Keys.h"
#include "platform/PlayerFiles.h"
#include "platform/ShownText.h"

namespace zoks {

namespace {

// Reads key scripts into a time-ordered list of keys plus the notes found in comments, and writes
// times and notes in the same form. LoadKeyScript fetches the bytes and passes them to
// ParseKeyScript, which takes each line as a time followed by names, single characters or quoted
// texts. The first bad line ends the parse with a message; the script may by then hold unsorted
// keys from earlier lines, so it is usable only after a true result.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

// Text from the script as a message may show it: control characters (an escape sequence would
// act on the terminal), bytes that are not UTF-8 and the backslash as \xNN, a long word cut.
std::string Shown(std::string_view text) {
  return ShownText(text);
}

// A note: "# name: value", the name one word of letters, digits and dashes.
void ReadNote(std::string_view line, std::vector<ScriptNote>& notes) {
  size_t pos = 1;
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  const size_t nameStart = pos;
  while (pos < line.size() && (std::isalnum(static_cast<unsigned char>(line[pos])) ||
                               line[pos] == '-' || line[pos] == '_'))
    ++pos;
  // Other comments are passed over without an error: "# two words: x" stops at the blank after
  // "two", finds no colon there and gives no note.
  if (pos == nameStart || pos >= line.size() || line[pos] != ':') return;
  const std::string_view name = line.substr(nameStart, pos - nameStart);
  ++pos;
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  size_t end = line.size();
  while (end > pos && IsBlank(line[end - 1])) --end;
  notes.push_back({std::string(name), std::string(line.substr(pos, end - pos))});
}

}  // namespace

// The pointer leads into notes, so it lasts only until that vector is changed or destroyed.
const std::string* KeyScript::Note(std::string_view name) const {
  for (const ScriptNote& note : notes) {
    if (note.name == name) return &note.value;
  }
  return nullptr;
}

std::string NoteLine(std::string_view name, std::string_view value) {
  std::string line = "# ";
  line += name;
  line += ": ";
  line += value;
  line += '\n';
  return line;
}

std::string ScriptTime(int64_t us) {
  char when[32];
  // The fraction is padded to six digits because it is a count of microseconds: 12000250 gives
  // "12.000250", where an unpadded 250 would read back as a quarter of a second.
  std::snprintf(when, sizeof when, "%lld.%06lld", static_cast<long long>(us / 1'000'000),
                static_cast<long long>(us % 1'000'000));
  return when;
}

bool ParseKeyScript(std::string_view text, KeyScript& script, std::string& error) {
  script.keys.clear();
  script.notes.clear();
  int lineNumber = 0;
  size_t start = 0;
  // The <= lets a start equal to the size through, so an empty text, or the end after a final
  // newline, is handled as one blank line.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    // A carriage return before the newline stays in the line, but IsBlank counts it as a blank, so
    // CR LF files parse too.
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    const std::string where = "line " + std::to_string(lineNumber) + ": ";

    size_t pos = 0;
    auto skipBlanks = [&] {
      while (pos < line.size() && IsBlank(line[pos])) ++pos;
    };
    skipBlanks();
    // Only a comment that opens its line can be a note; one that follows keys is skipped further
    // down without being read.
    if (pos < line.size() && line[pos] == '#') ReadNote(line.substr(pos), script.notes);
    if (pos == line.size() || line[pos] == '#') {
      if (end == text.size()) break;
      continue;
    }
    // The moment, in simulated seconds.
    size_t timeEnd = pos;
    while (timeEnd < line.size() && !IsBlank(line[timeEnd])) ++timeEnd;
    const std::string timeText(line.substr(pos, timeEnd - pos));
    char* parsedEnd = nullptr;
    const double seconds = std::strtod(timeText.c_str(), &parsedEnd);
    // The whole word must be consumed, so "1.5x" is refused. strtod also accepts "inf" and "nan",
    // which the finite test rejects.
    if (parsedEnd != timeText.c_str() + timeText.size() || !std::isfinite(seconds) || seconds < 0) {
      error = where + "'" + Shown(timeText) + "' is not a time in seconds";
      return false;
    }
    // Checked before the conversion to microseconds, which keeps the product within 86400000000,
    // well inside int64_t.
    if (seconds > kLatestScriptSeconds) {
      error = where + Shown(timeText) + " s is later than a script may go (" +
              std::to_string(static_cast<int>(kLatestScriptSeconds)) + " s, a day)";
      return false;
    }
    // Rounding, not truncating, matters here: a decimal such as 12.000250 may be stored slightly
    // low, and truncation could then lose a microsecond that ScriptTime wrote.
    const auto atUs = static_cast<int64_t>(std::llround(seconds * 1e6));
    pos = timeEnd;
    int keysOnLine = 0;
    for (;;) {
      skipBlanks();
      // A # starts a comment only where a word would begin. To type that character it must be
      // quoted: 1 "#".
      if (pos == line.size() || line[pos] == '#') break;
      if (line[pos] == '"') {
        const size_t close = line.find('"', pos + 1);
        if (close == std::string_view::npos) {
          error = where + "a quoted text is not closed";
          return false;
        }
        if (close == pos + 1) {
          error = where + "an empty quoted text types nothing";
          return false;
        }
        // Quoted blanks and # are typed like other characters, one key per byte, all at the line's
        // moment.
        for (size_t i = pos + 1; i < close; ++i) {
          script.keys.push_back({atUs, KeyForCharacter(static_cast<uint8_t>(line[i]))});
        }
        pos = close + 1;
        ++keysOnLine;
        continue;
      }
      size_t wordEnd = pos;
      while (wordEnd < line.size() && !IsBlank(line[wordEnd])) ++wordEnd;
      const std::string_view word = line.substr(pos, wordEnd - pos);
      pos = wordEnd;
      // Names are tried before single characters, so a word that KeyFromName knows keeps that
      // meaning.
      if (const std::optional<KeyPress> named = KeyFromName(word)) {
        script.keys.push_back({atUs, *named});
      } else if (word.size() == 1 && static_cast<unsigned char>(word[0]) > 32 &&
                 static_cast<unsigned char>(word[0]) < 127) {
        script.keys.push_back({atUs, KeyForCharacter(static_cast<uint8_t>(word[0]))});
      } else {
        error = where + "unknown key '" + Shown(word) + "'";
        return false;
      }
      ++keysOnLine;
    }
    // Reached by a line such as "5 # later", where the comment begins before a key was found.
    if (keysOnLine == 0) {
      error = where + "a time without keys";
      return false;
    }
    if (end == text.size()) break;
  }
  // Lines in falling order would otherwise be put into the schedule one before another.
  std::stable_sort(script.keys.begin(), script.keys.end(),
                   [](const ScriptedKey& a, const ScriptedKey& b) { return a.atUs < b.atUs; });
  return true;
}

bool LoadKeyScript(const std::string& path, KeyScript& script, std::string& error) {
  // Without waiting: a FIFO or a device in its place is refused at once, with its reason.
  ReadForm form;
  form.maxBytes = size_t{256} << 20;
  const FileBytes read = ReadWholeFile(FilePlace(path), form);
  if (read.got != Got::Bytes) {
    error = path + ": cannot read the key script" +
            (read.reason.empty() ? "" : " (" + read.reason + ")");
    return false;
  }
  // A cut file is refused whole, since replaying only its first part would end the run's input
  // early.
  if (read.cut) {
    error = path + ": the key script is larger than 256 MiB";
    return false;
  }
  if (!ParseKeyScript(read.bytes, script, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace zoks
