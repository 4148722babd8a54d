// Fuzzes the remembered window's file: any text gives a place or none, with messages that hold
// no byte that acts on a terminal; a place it gives is written back as a text that reads as the
// same place, without a message.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "app/WindowMemory.h"
#include "fuzz/FuzzCheck.h"

namespace {

bool Printable(std::string_view text) {
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c < 32 && c != '\n') || c == 127) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zoks;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::ostringstream err;
  const std::optional<WindowPlace> place = ParseWindowPlace(text, "window.state", err);
  CHECK(Printable(err.str()));
  if (!place) return 0;
  CHECK(!place->display.empty());
  CHECK(place->width > 0 && place->height > 0);
  std::ostringstream again;
  const std::optional<WindowPlace> back =
      ParseWindowPlace(WindowPlaceText(*place), "window.state", again);
  CHECK(again.str().empty());
  CHECK(back && back->display == place->display && back->x == place->x && back->y == place->y &&
        back->width == place->width && back->height == place->height &&
        back->fullscreen == place->fullscreen);
  return 0;
}
