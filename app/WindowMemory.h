// The window's place remembered across runs: window.state beside the settings file, written by
// the game as a run ends. A file of its own, so the player's settings file is never rewritten.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "platform/sdl/SdlSession.h"

namespace zoks {

// The text of the file: "name = value" lines, as the settings file has them. The display's name
// must be one a settings value can be (WhyNotASettingValue); WriteWindowPlace refuses others.
std::string WindowPlaceText(const WindowPlace& place);
// The place a file's text holds; nothing when it lacks a display, a size or a place. A line the
// game cannot read is named on `err`, with `fileName` and its number, and leaves what an earlier
// line of its name gave.
std::optional<WindowPlace> ParseWindowPlace(std::string_view text, const std::string& fileName,
                                            std::ostream& err);

// Reads the file; nothing when there is none (the first run) or it does not hold a place.
std::optional<WindowPlace> ReadWindowPlace(const std::filesystem::path& file, std::ostream& err);
bool WriteWindowPlace(const std::filesystem::path& file, const WindowPlace& place,
                      std::string& error);

}  // namespace zoks
