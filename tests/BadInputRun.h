// Whole-program runs of zoks for the bad-input tests: a private game folder with a copy of the
// artwork, key scripts, and the headless game run as its own process, its exit status and
// messages kept.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/TestKit.h"

namespace zoks::test {

// Makes the file or folder one the game may not write: the immutable flag for root, who may
// write whatever the permissions say, else the permissions. False where neither works.
inline bool MakeReadOnly(const fs::path& path) {
  if (geteuid() == 0) {
    if (!SetImmutable(path, true)) return false;
  } else {
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
  return access(path.c_str(), W_OK) != 0;
}

// A fresh folder for one test: `data` is the game's folder, beside it the key script. Removed
// with everything in it afterwards. The game's folder lies deep, at a path of over 100
// characters, as in a clone in a deep folder: no file name may be cut short on the way.
class GameFolder {
 public:
  static constexpr const char* kDeepFolder =
      "games/arcade-classics/a-folder-name-as-long-as-the-ones-players-give-their-clones/zoks";
  GameFolder() : root_("badinput") { fs::create_directories(data()); }

  fs::path root() const { return root_.Path(); }
  fs::path data() const { return root_ / kDeepFolder / "data"; }
  fs::path keys() const { return root_ / "keys.txt"; }
  fs::path score() const { return data() / "Score.dat"; }

  // The twelve artwork files of the build.
  void CopyArtwork() const { test::CopyArtwork(data()); }
  void WriteKeys(const std::string& script) const {
    WriteBytes(keys(), Bytes(script.begin(), script.end()));
  }
  // What the folder holds, by name.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(data())) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

 private:
  ScratchFolder root_;
};

// Key scripts (the game is told the monitor answer on the command line).
// Leaves from the title at once: the scores are saved as they were read.
inline const char* const kLeaveAtOnce = "3 Esc\n";
// Starts a game at the level given (1 to 5), lets it play itself until the well is full, types
// "n" as the name on the score board and answers "n" to playing again. A game that never ends
// (no zoks to fill the well) is given up after two minutes and the title left.
inline std::string PlayOneGame(int level = 1) {
  std::string script = "3";
  for (int k = 1; k < level; ++k) script += " Right";
  script += " Enter\n";
  for (int t = 10; t < 120; t += 2) script += std::to_string(t) + " n\n";
  return script + "121 Esc\n130 Esc\n";
}

// Who a run runs as: a user, its group and further groups (tests of shared folders).
struct RunAs {
  uid_t uid = 0;
  gid_t gid = 0;
  std::vector<gid_t> groups;
};

struct RunResult {
  int status = -1;       // the exit status; 128 + n after signal n
  std::string messages;  // everything written to the error stream
};

// Runs a program (the first argument) and waits for it. A file-size limit (RLIMIT_FSIZE) makes
// every write past that many bytes fail, as on a full disk; messages still arrive, through a pipe.
// Environment variables to set (a value) or to remove (none) for one run.
using EnvChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

inline RunResult RunProgram(std::vector<std::string> args,
                            std::optional<rlim_t> fileSizeLimit = std::nullopt,
                            const EnvChanges& env = {},
                            const std::optional<RunAs>& as = std::nullopt) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) throw std::runtime_error("pipe");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    dup2(pipeFds[1], 2);
    close(pipeFds[0]);
    close(pipeFds[1]);
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 1);
    if (fileSizeLimit) {
      signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the program
      const rlimit limit{*fileSizeLimit, *fileSizeLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    for (const auto& [name, value] : env) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    if (as) {
      std::vector<gid_t> groups = as->groups;
      groups.insert(groups.begin(), as->gid);
      if (setgroups(groups.size(), groups.data()) != 0 || setgid(as->gid) != 0 ||
          setuid(as->uid) != 0)
        _exit(126);
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(pipeFds[1]);
  RunResult result;
  char chunk[4096];
  for (ssize_t n; (n = read(pipeFds[0], chunk, sizeof chunk)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    result.messages.append(chunk, static_cast<size_t>(n));
  }
  close(pipeFds[0]);
  int wstatus = 0;
  while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  return result;
}

// Runs `zoks --headless` in the folder with its key script, switched off at 900 simulated seconds
// at the latest, answering the monitor question with C unless `extra` says otherwise.
inline RunResult RunZoks(const GameFolder& folder, std::vector<std::string> extra = {},
                         std::optional<rlim_t> fileSizeLimit = std::nullopt,
                         const std::optional<RunAs>& as = std::nullopt) {
  std::vector<std::string> args = {ZOKS_BINARY_DIR "/zoks",
                                   "--headless",
                                   "--seed",
                                   "1",
                                   "--until",
                                   "900",
                                   "--data",
                                   folder.data().string(),
                                   "--keys",
                                   folder.keys().string()};
  if (std::find(extra.begin(), extra.end(), "--monitor") == extra.end()) {
    extra.insert(extra.begin(), {"--monitor", "C"});
  }
  // Given last, so that they win over the defaults (--until).
  args.insert(args.end(), extra.begin(), extra.end());
  return RunProgram(args, fileSizeLimit, {}, as);
}

// Whether the messages of a run hold the text.
inline bool Has(const std::string& messages, const std::string& text) {
  return messages.find(text) != std::string::npos;
}

// True when every message line is one of the game's own warnings (a sanitizer's report or any
// other complaint is not).
inline bool OnlyWarnings(const std::string& messages) {
  size_t at = 0;
  while (at < messages.size()) {
    size_t end = messages.find('\n', at);
    if (end == std::string::npos) end = messages.size();
    if (messages.compare(at, 15, "zoks: warning: ") != 0) return false;
    at = end + 1;
  }
  return true;
}

}  // namespace zoks::test
