// The player's own folders under the XDG base folders, and making them on first use.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace zoks {

// Reads one environment variable; std::getenv for the program, a table of their own for tests.
using GetEnv = std::function<const char*(const char*)>;
inline const char* SystemEnv(const char* name) {
  return std::getenv(name);
}

enum class XdgBase {
  Data,    // $XDG_DATA_HOME, else ~/.local/share: the score table, screenshots
  Config,  // $XDG_CONFIG_HOME, else ~/.config: settings
};

// The game's folder "zoks" under an XDG base folder. A base variable that is unset, empty or not
// an absolute path counts as unset, and its default under HOME is used. Gives nothing, with a
// one-line reason in `error`, when HOME is needed and is not an absolute path.
std::optional<std::filesystem::path> PlayerFolder(XdgBase base, std::string& error,
                                                  const GetEnv& env = SystemEnv);

// Makes `folder` and every missing folder above it, each new one with mode 0700 (only its owner
// may look inside). Folders that exist already are left as they are. False, with a reason that
// names the full path, when one cannot be made or a file stands in its place.
bool MakeFolder(const std::filesystem::path& folder, std::string& error);

// The path as the system would find it from the current folder, so that a message names the
// file in full; the path itself when it is empty or cannot be made absolute.
std::string FullPath(const std::string& path);

}  // namespace zoks
