// The game on a headless PC for the tests of the score file, game over, the score board and the
// help pages: a synthetic board with its palette, a score table, screen snapshots, and a fresh
// folder to play in.
#pragma once

#ifdef __unix__
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/Fixtures.h"
#include "tests/TestKit.h"

namespace zoks::test {

// The board's fill: (160, 100), where the game takes the colour that erases text, lies on it.
inline constexpr int kBoardFill = 7;
inline constexpr int kBoardEdge = 15;

using Frame = std::array<uint8_t, kScreenBytes>;

// Packs bytes the way the artwork files are packed: runs of up to 63 equal bytes as a count
// byte and the value, other bytes as themselves. A lone byte of C0h or above, and every "E"
// (so that "EOF" never starts a step), goes in as a run of one.
inline std::vector<uint8_t> PackRuns(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> packed;
  for (size_t i = 0; i < bytes.size();) {
    size_t run = 1;
    while (i + run < bytes.size() && bytes[i + run] == bytes[i] && run < 63) ++run;
    if (run == 1 && bytes[i] < 0xC0 && bytes[i] != 'E') {
      packed.push_back(bytes[i]);
    } else {
      packed.push_back(static_cast<uint8_t>(0xC0 | run));
      packed.push_back(bytes[i]);
    }
    i += run;
  }
  return packed;
}

// A board of w x h pixels in kBoardFill with a one-pixel kBoardEdge border, then its palette:
// colour k has the levels (k % 64, (k / 4) % 64, 63 - k % 64).
inline std::vector<uint8_t> BoardList(int w, int h) {
  std::vector<uint8_t> list = {static_cast<uint8_t>(w & 0xFF), static_cast<uint8_t>(w >> 8),
                               static_cast<uint8_t>(h & 0xFF), static_cast<uint8_t>(h >> 8)};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
      list.push_back(edge ? kBoardEdge : kBoardFill);
    }
  }
  list.insert(list.end(), std::begin(kPaletteTag), std::end(kPaletteTag));
  for (int k = 1; k <= 256; ++k) {
    list.push_back(static_cast<uint8_t>(k % 64));
    list.push_back(static_cast<uint8_t>((k / 4) % 64));
    list.push_back(static_cast<uint8_t>(63 - k % 64));
  }
  return list;
}

struct ScoresFixture : PlayFixture {
  ScoresFixture() {
    // A test that waits for a key it never gets ends here instead of hanging.
    pc.SetPowerOffAt(pc.Now() + 30LL * 60 * 1'000'000);
    SetBoard(301, 181);
  }

  // Loads a packed w x h board as the game loads Sboard.pac.
  void SetBoard(int w, int h) {
    const std::vector<uint8_t> packed = PackRuns(BoardList(w, h));
    auto& buffer = z.run.buffers.scoreBoardPacked;
    if (packed.size() + 4 > buffer.size()) throw std::invalid_argument("board too large");
    std::copy(packed.begin(), packed.end(), buffer.begin());
    std::copy(std::begin(kEndMarker), std::end(kEndMarker),
              buffer.begin() + static_cast<std::ptrdiff_t>(packed.size()));
  }

  // Entries 1 to 5 with these scores and names; entry 6 cleared.
  void SetTable(const std::array<int16_t, 5>& scores,
                const std::array<std::string, 5>& names = {}) {
    for (size_t i = 0; i < 5; ++i) z.run.highScores[i + 1] = {scores[i], names[i]};
    z.run.highScores[6] = {};
  }
  std::array<int16_t, 6> Scores() const {
    std::array<int16_t, 6> s{};
    for (size_t i = 0; i < 6; ++i) s[i] = z.run.highScores[i + 1].score;
    return s;
  }

  // Types each character of the text, one every `stepUs`, from `afterUs` on. Gives the time
  // after the last one.
  int64_t Type(const std::string& text, int64_t afterUs, int64_t stepUs = 100'000) {
    for (const char ch : text) {
      pc.ScheduleKey(pc.Now() + afterUs, KeyForCharacter(static_cast<uint8_t>(ch)));
      afterUs += stepUs;
    }
    return afterUs;
  }

  // Runs the action once `afterUs` of simulated time from now have passed.
  void At(int64_t afterUs, std::function<void()> action) {
    pc.ScheduleAction(pc.Now() + afterUs, [action](HeadlessPc&) { action(); });
  }
  Frame Snapshot() const {
    Frame f{};
    std::copy(pc.VideoMemory(), pc.VideoMemory() + kScreenBytes, f.begin());
    return f;
  }
  // Pixels of colour c inside the box (both corners included).
  int CountColour(int c, int x1, int y1, int x2, int y2) const {
    int n = 0;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) n += ReadPixel(z.screen, x, y) == c;
    }
    return n;
  }
};

inline int Pixel(const Frame& f, int x, int y) {
  return f[static_cast<size_t>(y * kScreenWidth + x)];
}

// A scratch folder made the current directory for the life of the object, since the game keeps
// Score.dat in the current directory; open to everybody, so a test can run as an unprivileged
// user inside it. Under the temporary folder, or `under`.
class ScoresFolder : public ScratchFolder {
 public:
  explicit ScoresFolder(const std::filesystem::path& under = std::filesystem::temp_directory_path())
      : ScratchFolder("scores", under) {
    std::filesystem::permissions(Path(), std::filesystem::perms::all);
    Enter();
  }
};

#ifdef __unix__
// Runs `work` in a child process and gives back the text it returns, through a pipe. With
// dropRoot the child first gives up root (when the tests run as root), so that file modes
// count; `prepare` runs in the child before that, for limits only the child should feel.
inline std::string InChild(const std::function<std::string()>& work, bool dropRoot,
                           const std::function<void()>& prepare = {}) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    close(fds[0]);
    std::string result;
    if (prepare) prepare();
    if (dropRoot && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
      result = "could not drop root";
    } else {
      try {
        result = work();
      } catch (...) {
        result = "exception";
      }
    }
    const char* data = result.data();
    size_t left = result.size();
    while (left > 0) {
      const ssize_t n = write(fds[1], data, left);
      if (n <= 0) break;
      data += n;
      left -= static_cast<size_t>(n);
    }
    _exit(0);
  }
  close(fds[1]);
  std::string result;
  char chunk[256];
  ssize_t n;
  while ((n = read(fds[0], chunk, sizeof chunk)) > 0) result.append(chunk, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return result;
}

// Runs `work` as a user without special rights: right here, or in a child that gave up root.
inline std::string AsPlainUser(const std::function<std::string()>& work) {
  if (geteuid() != 0) return work();
  return InChild(work, true);
}
#endif

}  // namespace zoks::test
