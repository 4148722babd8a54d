// What many tests share: files read and written whole, score tables built byte by byte, a private
// scratch folder (with the built artwork in it when wanted), and the whole game run on a headless
// PC until it ends or the PC is switched off.
#pragma once

#ifdef __linux__
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/Flow.h"
#include "platform/headless/HeadlessPc.h"

namespace zoks::test {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A whole file. Throws when it cannot be read, so a missing file fails the test by name.
inline Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes a whole file afresh. Throws when it cannot be written.
inline void WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

// The score table as Score.dat holds it: five records of 14 bytes, each a score of two bytes
// (low byte first) and a name of 12 characters filled up with blanks. Written out here rather
// than taken from the game, so that a change to the game's own layout fails the tests.
inline constexpr size_t kTableBytes = 70;

// One record of the table; a name longer than 12 characters is cut.
inline Bytes Record(int16_t score, std::string_view name) {
  const auto value = static_cast<uint16_t>(score);
  Bytes r = {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
  for (size_t i = 0; i < 12; ++i)
    r.push_back(static_cast<uint8_t>(i < name.size() ? name[i] : ' '));
  return r;
}

// The records of (score, name) entries one after another, as many as there are entries.
using TableEntries = std::vector<std::pair<int16_t, std::string>>;
inline Bytes Table(const TableEntries& entries) {
  Bytes table;
  for (const auto& [score, name] : entries) {
    const Bytes r = Record(score, name);
    table.insert(table.end(), r.begin(), r.end());
  }
  return table;
}

// Five entries below anything a game scores, so every game played enters the table.
inline Bytes LowTable() {
  return Table({{-5, "A"}, {-6, "B"}, {-7, "C"}, {-8, "D"}, {-9, "E"}});
}

// Sets or clears the immutable flag (chattr +i): a file or folder that even root may not change.
// False where the file system or the user's rights do not allow it.
inline bool SetImmutable(const fs::path& path, bool on) {
#ifndef __linux__
  (void)path;
  (void)on;
  return false;
#else
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  close(fd);
  return ok;
#endif
}

// Copies the twelve artwork files of the build into a folder.
inline void CopyArtwork(const fs::path& to) {
  if (!fs::exists(fs::path(ZOKS_DATA_DIR) / "Pal.pat"))
    throw std::runtime_error("the artwork is not built in " ZOKS_DATA_DIR);
  for (const auto& entry : fs::directory_iterator(ZOKS_DATA_DIR)) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".pac" || ext == ".pat") fs::copy_file(entry.path(), to / entry.path().filename());
  }
}

// A fresh folder of one test's own under the temporary folder (or `under`), so copies of the
// tests running at the same time never meet. Removed with everything in it afterwards, whatever
// modes or immutable flags a test gave it; when entered, the old current directory comes back
// first.
class ScratchFolder {
 public:
  explicit ScratchFolder(std::string_view purpose = "test",
                         const fs::path& under = fs::temp_directory_path()) {
#ifdef _WIN32
    // A name no other folder has: made, not found (create_directory says whether it made it).
    static std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; path_.empty(); ++attempt) {
      if (attempt == 100) throw std::runtime_error("cannot make a temporary folder");
      const fs::path name =
          under / ("zoks-" + std::string(purpose) + "-" + std::to_string(random() % 1000000000));
      if (fs::create_directory(name)) path_ = name;
    }
#else
    std::string pattern = (under / ("zoks-" + std::string(purpose) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
#endif
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (old_) fs::current_path(*old_, ec);
    SetImmutable(path_, false);
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    // Stepped with an error code: a destructor must not throw, whatever the test left behind.
    for (fs::recursive_directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->is_symlink(ec)) continue;  // a link is removed, never what it points to
      SetImmutable(it->path(), false);
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const fs::path& Path() const {
    return path_;
  }
  fs::path operator/(const fs::path& name) const {
    return path_ / name;
  }
  // Makes the folder the current directory (where the game keeps Score.dat and finds its
  // artwork) until the folder goes.
  void Enter() {
    if (!old_) old_ = fs::current_path();
    fs::current_path(path_);
  }
  // What the folder holds, by name, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  fs::path path_;
  std::optional<fs::path> old_;
};

// Runs the game on the PC, switching the PC off at `offSeconds` of simulated time. Gives the
// program's exit status, or nothing when the PC was switched off first.
inline std::optional<int> RunUntil(Zoks& z, HeadlessPc& pc, double offSeconds) {
  pc.SetPowerOffAt(std::llround(offSeconds * 1e6));
  try {
    return RunZoks(z);
  } catch (const PowerOff&) {
    return std::nullopt;
  }
}

}  // namespace zoks::test
