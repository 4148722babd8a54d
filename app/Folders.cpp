// Finding and making the player's folders.
#include "app/Folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace zoks {

namespace {

// A variable's value when it is an absolute path; nothing otherwise.
std::optional<std::filesystem::path> AbsoluteVariable(const GetEnv& env, const char* name) {
  const char* value = env(name);
  if (!value || value[0] != '/') return std::nullopt;
  return std::filesystem::path(value);
}

}  // namespace

std::optional<std::filesystem::path> PlayerFolder(XdgBase base, std::string& error,
                                                  const GetEnv& env) {
  const char* variable = base == XdgBase::Data ? "XDG_DATA_HOME" : "XDG_CONFIG_HOME";
  if (const auto folder = AbsoluteVariable(env, variable)) return *folder / "zoks";
  const auto home = AbsoluteVariable(env, "HOME");
  if (!home) {
    const char* value = env("HOME");
    error = std::string(value && *value ? "HOME is not an absolute path" : "HOME is not set") +
            " and neither is " + variable + ", so there is no folder for the player's files";
    return std::nullopt;
  }
  return *home / (base == XdgBase::Data ? ".local/share" : ".config") / "zoks";
}

bool MakeFolder(const std::filesystem::path& folder, std::string& error) {
  std::filesystem::path made;
  for (const std::filesystem::path& part : folder.lexically_normal()) {
    if (part.empty()) continue;  // the empty name after a trailing slash
    made /= part;
    // A folder that is there already is looked at first: not every system's mkdir says EEXIST
    // for it (the web page's file system refuses "/" as an invalid argument).
    struct stat st {};
    if (stat(made.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    if (mkdir(made.c_str(), 0700) == 0) continue;
    const int why = errno;
    // Made meanwhile by another run.
    if (why == EEXIST && stat(made.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    error = "cannot create the folder " + made.string() + ": " +
            std::strerror(why == EEXIST ? ENOTDIR : why);
    return false;
  }
  return true;
}

std::string FullPath(const std::string& path) {
  if (path.empty()) return path;
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(path, ec);
  return ec ? path : full.lexically_normal().string();
}

}  // namespace zoks
