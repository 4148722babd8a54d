// Kills a game's saves at random moments, again and again, and checks after every kill that the
// score file holds a whole table: the one saved last or the one being saved, never a torn one,
// never none, never one without an entry already saved. Half the rounds save a short file (a
// new file renamed over the old one), half a long sparse one (the 70 bytes in place).
//
//   zoks_score_soak [KILLS] [FOLDER]      KILLS defaults to 2000; exit 0 when every check held
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "scores/ScoreSave.h"

namespace {

using zoks::kScoreRecordBytes;
using zoks::ScoreRecords;

constexpr off_t kSparseSize = off_t{1} << 20;
constexpr int kShortTail = 30;

// The table whose best entry is `top`: top, top-1, ..., top-4, each named after its score.
ScoreRecords TableFrom(int top) {
  ScoreRecords t{};
  for (int k = 0; k < 5; ++k) {
    const int score = top - k;
    uint8_t* r = t.data() + kScoreRecordBytes * static_cast<size_t>(k);
    r[0] = static_cast<uint8_t>(score & 0xFF);
    r[1] = static_cast<uint8_t>((score >> 8) & 0xFF);
    char name[13];
    std::snprintf(name, sizeof name, "S%-11d", score);
    std::memcpy(r + 2, name, 12);
  }
  return t;
}

int TopOf(const ScoreRecords& t) {
  return static_cast<int16_t>(t[0] | (t[1] << 8));
}

uint8_t TailByte(size_t i) {
  return static_cast<uint8_t>(0xA5 ^ i);
}

// A game that saves without end: reads the table, ranks a score one above the best into it, and
// saves; after each save it tells the parent the new best score.
[[noreturn]] void SaveForEver(const std::string& path, int tell) {
  for (;;) {
    ScoreRecords loaded{};
    std::string why;
    if (!zoks::ReadScoreRecords(path, loaded, why)) {
      std::fprintf(stderr, "soak: reading: %s\n", why.c_str());
      _exit(3);
    }
    const ScoreRecords mine = TableFrom(TopOf(loaded) + 1);
    zoks::ScoreSaveLimits limits;
    limits.staleSeconds = 0;  // each save clears what the killed one left
    if (!zoks::SaveScoreRecords(path, loaded, mine, why, limits)) {
      std::fprintf(stderr, "soak: saving: %s\n", why.c_str());
      _exit(3);
    }
    const int top = TopOf(mine);
    if (write(tell, &top, sizeof top) != sizeof top) _exit(4);
  }
}

bool Fail(int kill, const std::string& what) {
  std::fprintf(stderr, "soak: after kill %d: %s\n", kill, what.c_str());
  return false;
}

// What a kill may leave: a whole table with the best score `confirmed` or one more, the tail as
// it was, at most one leftover temporary file.
bool Check(const std::string& folder, const std::string& path, bool sparse, int confirmed, int kill,
           int& top) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return Fail(kill, "Score.dat is missing");
  const off_t size = sparse ? kSparseSize : static_cast<off_t>(70 + kShortTail);
  if (st.st_size != size) return Fail(kill, "size " + std::to_string(st.st_size));
  const int fd = open(path.c_str(), O_RDONLY);
  ScoreRecords t{};
  uint8_t tail[kShortTail] = {};
  const off_t tailAt = sparse ? kSparseSize - kShortTail : 70;
  const bool read = pread(fd, t.data(), t.size(), 0) == static_cast<ssize_t>(t.size()) &&
                    pread(fd, tail, kShortTail, tailAt) == kShortTail;
  close(fd);
  if (!read) return Fail(kill, "cannot read the file back");
  top = TopOf(t);
  if (top != confirmed && top != confirmed + 1)
    return Fail(kill, "best score " + std::to_string(top) + " after " + std::to_string(confirmed) +
                          " was saved");
  if (t != TableFrom(top)) return Fail(kill, "a torn table");
  for (int i = 0; i < kShortTail; ++i)
    if (tail[i] != TailByte(static_cast<size_t>(i))) return Fail(kill, "the tail changed");
  int leftovers = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().starts_with("Score.dat.tmp-")) ++leftovers;
  if (leftovers > 1) return Fail(kill, std::to_string(leftovers) + " temporary files left");
  return true;
}

void MakeFile(const std::string& path, bool sparse) {
  std::filesystem::remove(path);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const ScoreRecords t = TableFrom(4);
  uint8_t tail[kShortTail];
  for (int i = 0; i < kShortTail; ++i) tail[i] = TailByte(static_cast<size_t>(i));
  const bool ok =
      pwrite(fd, t.data(), t.size(), 0) == static_cast<ssize_t>(t.size()) &&
      pwrite(fd, tail, kShortTail, sparse ? kSparseSize - kShortTail : 70) == kShortTail;
  close(fd);
  if (!ok) {
    std::perror("soak: writing the first table");
    std::exit(2);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int kills = argc > 1 ? std::atoi(argv[1]) : 2000;
  std::string folder;
  bool own = false;
  if (argc > 2) {
    folder = argv[2];
  } else {
    std::string pattern = (std::filesystem::temp_directory_path() / "zoks-soak-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 2;
    folder = pattern;
    own = true;
  }
  const std::string path = folder + "/Score.dat";
  std::mt19937 random(std::random_device{}());
  int saves = 0;
  bool ok = true;
  constexpr int kRoundsPerFile = 100;
  int confirmed = 0;
  for (int kill = 1; kill <= kills && ok; ++kill) {
    const bool sparse = ((kill - 1) / kRoundsPerFile) % 2 == 1;
    if ((kill - 1) % kRoundsPerFile == 0) {
      MakeFile(path, sparse);
      confirmed = 4;
    }
    int fds[2];
    if (pipe(fds) != 0) return 2;
    const pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) {
      close(fds[0]);
      SaveForEver(path, fds[1]);
    }
    close(fds[1]);
    // Saves take a millisecond or a few; the kill lands anywhere in the first several.
    usleep(std::uniform_int_distribution<useconds_t>(0, 4000)(random));
    ::kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
      ok = Fail(kill, "the saving game ended by itself, status " + std::to_string(status));
      break;
    }
    for (int top; read(fds[0], &top, sizeof top) == sizeof top;) {
      confirmed = top;
      ++saves;
    }
    close(fds[0]);
    int top = 0;
    ok = Check(folder, path, sparse, confirmed, kill, top);
    confirmed = top;
  }
  if (own) std::filesystem::remove_all(folder);
  std::printf("%d kills during %d completed saves: %s\n", kills, saves,
              ok ? "every table whole" : "FAILED");
  return ok ? 0 : 1;
}
