// Reading and writing the remembered window.
#include "app/WindowMemory.h"

#include <fstream>
#include <sstream>

#include "app/Settings.h"

namespace zoks {

namespace {

// A whole number that a window's place may have on a desktop.
bool ParseCoordinate(std::string_view text, int& value) {
  const std::string s(text);
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || end != s.c_str() + s.size() || v < -100000 || v > 100000) return false;
  value = static_cast<int>(v);
  return true;
}

}  // namespace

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
  ForEachSettingLine(
      text,
      [&](int, std::string_view name, std::string_view value, std::string& error) {
        static constexpr std::string_view kNames[] = {"display", "x",      "y",
                                                      "width",   "height", "fullscreen"};
        int* numbers[] = {nullptr, &place.x, &place.y, &place.width, &place.height, nullptr};
        for (int i = 0; i < 6; ++i) {
          if (name != kNames[i]) continue;
          bool ok = true;
          if (i == 0) {
            place.display = std::string(value);
            ok = !value.empty();
          } else if (i == 5) {
            ok = value == "yes" || value == "no";
            place.fullscreen = value == "yes";
          } else {
            ok = ParseCoordinate(value, *numbers[i]) && (i < 3 || *numbers[i] > 0);
          }
          if (!ok) {
            error = std::string(name) + " cannot be '" + std::string(value) + "'";
            return;
          }
          seen |= 1 << i;
          return;
        }
        error = "unknown line '" + std::string(name) + "'";
      },
      [&](int number, const std::string& error) {
        err << "zoks: " << fileName << ":" << number << ": " << error << "; the line is skipped\n";
      });
  if ((seen & 0x1F) != 0x1F) return std::nullopt;
  return place;
}

std::optional<WindowPlace> ReadWindowPlace(const std::filesystem::path& file, std::ostream& err) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(4096, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  return ParseWindowPlace(text, file.string(), err);
}

bool WriteWindowPlace(const std::filesystem::path& file, const WindowPlace& place,
                      std::string& error) {
  return WriteFileAtomically(file, WindowPlaceText(place), false, error);
}

}  // namespace zoks
