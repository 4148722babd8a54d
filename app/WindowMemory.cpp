// Reading and writing the remembered window.
#include "app/WindowMemory.h"

#include <sstream>

#include "app/Settings.h"
#include "app/SettingsMerge.h"
#include "platform/PlayerFiles.h"
#include "platform/ShownText.h"

namespace zoks {

namespace {

// A whole number that a window's place may have on a desktop.
bool ParseCoordinate(std::string_view text, int& value) {
  // strtol needs a terminating zero, which a string_view does not promise.
  const std::string s(text);
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  // An empty string needs its own test, since strtol then stops at its end as if all had been
  // read. "12px" stops early and is refused; a number too large for long comes back as LONG_MAX or
  // LONG_MIN, outside the range. Both limits themselves are accepted.
  if (s.empty() || end != s.c_str() + s.size() || v < -100000 || v > 100000) return false;
  value = static_cast<int>(v);
  return true;
}

}  // namespace

// The names and the yes/no written here must match those ParseWindowPlace looks for. The display's
// name goes in unchecked, so WriteWindowPlace tests it first.
std::string WindowPlaceText(const WindowPlace& place) {
  std::ostringstream out;
  out << "# Where the zoks window was when the game last ended, written by the game itself.\n"
         "# It opens there again while that display is there (unless scale or fullscreen is\n"
         "# given); delete this file to forget it.\n"
      << "display = " << place.display << "\n"
      << "x = " << place.x << "\n"
      << "y = " << place.y << "\n"
      << "width = " << place.width << "\n"
      << "height = " << place.height << "\n"
      << "fullscreen = " << (place.fullscreen ? "yes" : "no") << "\n";
  return out.str();
}

std::optional<WindowPlace> ParseWindowPlace(std::string_view text, const std::string& fileName,
                                            std::ostream& err) {
  WindowPlace place;
  int seen = 0;  // one bit for each of the six lines
  int bad = 0;
  ForEachSettingLine(
      text,
      [&](int, std::string_view name, std::string_view value, std::string& error) {
        static constexpr std::string_view kNames[] = {"display", "x",      "y",
                                                      "width",   "height", "fullscreen"};
        // Runs parallel to kNames. The display and fullscreen have no number, and their null
        // entries are never followed, as both are handled before the write through this table.
        int* numbers[] = {nullptr, &place.x, &place.y, &place.width, &place.height, nullptr};
        for (int i = 0; i < 6; ++i) {
          if (name != kNames[i]) continue;
          // A line that is skipped leaves what an earlier line of that name gave.
          int number = 0;
          bool ok = true;
          if (i == 0) {
            ok = !value.empty() && WhyNotASettingValue(value).empty();
          } else if (i == 5) {
            ok = value == "yes" || value == "no";
          } else {
            // x and y (1 and 2) may be negative or zero, but width and height (3 and 4) must be
            // above 0. ParseCoordinate comes first because it fills `number`.
            ok = ParseCoordinate(value, number) && (i < 3 || number > 0);
          }
          if (!ok) {
            // A filled `error` is what sends the line to the second callback; returning here also
            // leaves its bit in `seen` unset.
            error = std::string(name) + " cannot be '" + ShownText(value) + "'";
            return;
          }
          if (i == 0) {
            place.display = std::string(value);
          } else if (i == 5) {
            place.fullscreen = value == "yes";
          } else {
            *numbers[i] = number;
          }
          // A repeated name sets the same bit again, so the last good line of a name wins.
          seen |= 1 << i;
          return;
        }
        error = "unknown line '" + ShownText(name) + "'";
      },
      [&](int number, const std::string& error) {
        if (++bad <= kShownBadLines)
          err << "zoks: " << ShownText(fileName, 4096) << ":" << number << ": " << error
              << "; the line is skipped\n";
      });
  // With 25 bad lines, 20 were named above and this says "5 more bad lines (25 in all)".
  if (bad > kShownBadLines) {
    err << "zoks: " << ShownText(fileName, 4096) << ": " << bad - kShownBadLines
        << " more bad lines (" << bad << " in all) are skipped without a word each\n";
  }
  // 0x1F is the first five bits: display, x, y, width and height. Fullscreen, bit 5, may be
  // missing and then keeps WindowPlace's initial value. Without x, `seen` is at most 0x3D, which
  // fails the test.
  if ((seen & 0x1F) != 0x1F) return std::nullopt;
  return place;
}

std::optional<WindowPlace> ReadWindowPlace(const std::filesystem::path& file, std::ostream& err) {
  // Without waiting: a FIFO in its place must not hold the window up.
  ReadForm form;
  form.maxBytes = 4096;
  const FileBytes read = ReadWholeFile(FilePlace(file.string()), form);
  // No file is the normal state of a first run, so it passes without a message; a refused one is
  // reported.
  if (read.got == Got::Missing) return std::nullopt;
  if (read.got == Got::Refused) {
    err << "zoks: " << ShownText(read.why, 4096) << "; the window's place is not used\n";
    return std::nullopt;
  }
  return ParseWindowPlace(read.bytes, file.string(), err);
}

bool WriteWindowPlace(const std::filesystem::path& file, const WindowPlace& place,
                      std::string& error) {
  // A display's name comes from the monitor itself; one the file could not hold as it is would
  // never match again.
  if (const std::string why = WhyNotASettingValue(place.display);
      place.display.empty() || !why.empty()) {
    // An empty name passes WhyNotASettingValue, so it is refused separately, and `why` then adds
    // nothing to the message. This comes before MakeFolder, so a refused name creates no folder.
    error = "the display's name '" + ShownText(place.display) + "' cannot be kept in " +
            ShownText(file.string(), 4096) + (why.empty() ? "" : ": " + why);
    return false;
  }
  // The folder must exist before it can be opened, and SaveFile runs only if the opening worked.
  if (!MakeFolder(file.parent_path(), error)) return false;
  const std::optional<Folder> folder = Folder::Open(file.parent_path().string(), error);
  return folder && SaveFile({*folder, file.filename().string()}, WindowPlaceText(place), error);
}

}  // namespace zoks
