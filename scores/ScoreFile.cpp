// The score file Score.dat: five 14-byte records (a score, then a name of 12 characters), read
// once at start-up and written once when the program ends.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

#include "gfx/Screen.h"
#include "scores/Scores.h"

namespace zoks {

namespace {

constexpr size_t kRecordBytes = 14;
constexpr size_t kNameBytes = 12;
constexpr int kRecords = 5;
constexpr size_t kTableBytes = kRecordBytes * kRecords;

using Table = std::array<uint8_t, kTableBytes>;

// Reads until `count` bytes have arrived or the file ends. Gives the number of bytes read, or -1
// with errno set.
ssize_t ReadUpTo(int fd, uint8_t* data, size_t count) {
  size_t done = 0;
  while (done < count) {
    const ssize_t n = read(fd, data + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

bool WriteAll(int fd, const uint8_t* data, size_t count) {
  while (count > 0) {
    const ssize_t n = write(fd, data, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

// The five records of entries 1 to 5; entry 6, the overflow of the ranking, is never saved.
Table BuildRecords(const RunState& run) {
  Table bytes{};
  for (int k = 1; k <= kRecords; ++k) {
    uint8_t* record = bytes.data() + kRecordBytes * static_cast<size_t>(k - 1);
    const HighScoreEntry& entry = run.highScores[static_cast<size_t>(k)];
    const auto score = static_cast<uint16_t>(entry.score);
    record[0] = static_cast<uint8_t>(score & 0xFF);
    record[1] = static_cast<uint8_t>(score >> 8);
    // The name is cut to 12 characters or filled up with blanks.
    for (size_t i = 0; i < kNameBytes; ++i) {
      record[2 + i] = i < entry.name.size() ? static_cast<uint8_t>(entry.name[i]) : uint8_t{' '};
    }
  }
  return bytes;
}

// What went wrong during a save: the step, the file it touched, and the system's reason.
struct Failure {
  std::string what;
  std::string file;
  int error = 0;
  explicit operator bool() const { return !what.empty(); }
};

// Writes the records, then carries over whatever the old file holds behind them.
Failure WriteTable(int fd, const std::string& temp, const Table& records, int oldFd,
                   const std::string& file) {
  if (!WriteAll(fd, records.data(), records.size())) return {"writing", temp, errno};
  if (oldFd < 0) return {};
  if (lseek(oldFd, static_cast<off_t>(kTableBytes), SEEK_SET) < 0) return {"reading", file, errno};
  std::array<uint8_t, 4096> chunk{};
  for (;;) {
    const ssize_t n = ReadUpTo(oldFd, chunk.data(), chunk.size());
    if (n < 0) return {"reading", file, errno};
    if (n == 0) return {};
    if (!WriteAll(fd, chunk.data(), static_cast<size_t>(n))) return {"writing", temp, errno};
  }
}

class SaveFailure {
 public:
  SaveFailure(Zoks& z, const std::string& file) : z_(z), file_(file) {}
  // Says which file and which step failed, and why; gives the exit status.
  int operator()(const std::string& what, const std::string& which, int error) const {
    z_.warnings << "zoks: cannot save the scores: " << what << " " << which << ": "
                << std::strerror(error) << "; " << file_ << " is left as it was\n";
    return 1;
  }

 private:
  Zoks& z_;
  std::string file_;
};

// The folder cannot take a new file, but the score file itself may be writable (a shared game
// folder with one writable score file): then the records go straight into it, as the game
// always wrote them. Five records rewritten in place need no new room on the disk.
int SaveInPlace(Zoks& z, const Table& records) {
  const std::string file = z.run.scoreFile;
  const SaveFailure fail(z, file);
  const int fd = open(file.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return fail("opening", file, errno);
  if (!WriteAll(fd, records.data(), records.size())) {
    const int error = errno;
    close(fd);
    return fail("writing", file, error);
  }
  if (fsync(fd) != 0) {
    const int error = errno;
    close(fd);
    return fail("writing", file, error);
  }
  if (close(fd) != 0) return fail("closing", file, errno);
  return 0;
}

}  // namespace

bool ReadScoreFile(Zoks& z) {
  const char* file = z.run.scoreFile.c_str();
  Table bytes{};  // where the file ends early every missing byte reads as 0
  int fd = open(file, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) {
      z.warnings << "zoks: cannot open " << file << ": " << std::strerror(errno) << "\n";
      return false;
    }
    // First run: the file is created empty and stays so until the first save.
    fd = open(file, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      z.warnings << "zoks: cannot create " << file << ": " << std::strerror(errno) << "\n";
      return false;
    }
    if (close(fd) != 0) {
      z.warnings << "zoks: cannot create " << file << ": " << std::strerror(errno) << "\n";
      return false;
    }
  } else {
    const ssize_t n = ReadUpTo(fd, bytes.data(), bytes.size());
    const int error = errno;
    close(fd);
    if (n < 0) {
      z.warnings << "zoks: cannot read " << file << ": " << std::strerror(error) << "\n";
      return false;
    }
    // A file the game may not write is still read, but the player hears about it now and not
    // only after the last game of the run.
    if (access(file, W_OK) != 0) {
      z.warnings << "zoks: warning: " << file << " is not writable (" << std::strerror(errno)
                 << "); the scores of this run will not be saved\n";
    }
  }
  for (int k = 1; k <= kRecords; ++k) {
    const uint8_t* record = bytes.data() + kRecordBytes * static_cast<size_t>(k - 1);
    HighScoreEntry& entry = z.run.highScores[static_cast<size_t>(k)];
    entry.score = static_cast<int16_t>(static_cast<uint16_t>(record[0] | (record[1] << 8)));
    // The name is kept exactly as stored, trailing blanks and NUL characters included.
    entry.name.assign(reinterpret_cast<const char*>(record + 2), kNameBytes);
  }
  z.run.bestScore = z.run.highScores[1].score;
  return true;
}

int SaveScoresAndEnd(Zoks& z) {
  SetTextMode(z.screen, z.pc);
  const std::string file = z.run.scoreFile;
  const SaveFailure fail(z, file);
  const Table records = BuildRecords(z.run);

  // The old file, if there is one: its mode is kept, and so is everything behind the records.
  int oldFd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (oldFd < 0 && errno != ENOENT) return fail("opening", file, errno);
  mode_t mode = 0;
  if (oldFd >= 0) {
    struct stat st {};
    if (fstat(oldFd, &st) != 0) {
      const int error = errno;
      close(oldFd);
      return fail("examining", file, error);
    }
    if (!S_ISREG(st.st_mode)) {
      close(oldFd);
      return fail("replacing", file, EISDIR);
    }
    // A score file the player has made read-only stays as it is.
    if (access(file.c_str(), W_OK) != 0) {
      const int error = errno;
      close(oldFd);
      return fail("writing", file, error);
    }
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }

  // The new table goes into a temporary file beside the old one, reaches the disk, and then
  // takes the old file's place in one step: a crash or a full disk never loses the table.
  std::string temp = file + ".tmp-XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    const int error = errno;
    if (oldFd >= 0) close(oldFd);
    if ((error == EACCES || error == EPERM) && oldFd >= 0) return SaveInPlace(z, records);
    return fail("creating", temp, error);
  }
  Failure failure;
  if (fchmod(fd, mode) != 0) {
    failure = {"setting the mode of", temp, errno};
  } else if (Failure written = WriteTable(fd, temp, records, oldFd, file)) {
    failure = written;
  } else if (fsync(fd) != 0) {
    failure = {"writing", temp, errno};
  }
  if (oldFd >= 0) close(oldFd);
  if (close(fd) != 0 && !failure) failure = {"closing", temp, errno};
  if (!failure && rename(temp.c_str(), file.c_str()) != 0) {
    failure = {"renaming " + temp + " to", file, errno};
  }
  if (failure) {
    unlink(temp.c_str());
    return fail(failure.what, failure.file, failure.error);
  }
  // Make the rename itself last; the table is already complete in either name.
  const size_t slash = file.rfind('/');
  const std::string folderPath = slash == std::string::npos ? "."
                                 : slash == 0               ? "/"
                                                            : file.substr(0, slash);
  const int folder = open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return 0;
}

}  // namespace zoks
