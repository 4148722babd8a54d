// Reading and saving the score file: links, the lock, the merge with other games, and the two
// ways of writing (a new file renamed over the old one, or the 70 bytes in place).
#include "scores/ScoreSave.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#ifdef ZOKS_HAVE_XATTR
#include <sys/xattr.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

namespace zoks {

namespace {

constexpr int kMaxLinkHops = 8;
constexpr const char* kTempInfix = ".tmp-";
constexpr size_t kTempRandomChars = 6;  // mkstemp's XXXXXX

std::string Reason(int error) {
  return std::strerror(error);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Reads until `count` bytes have arrived or the file ends; the rest stays as it was (zeros).
ssize_t ReadAt(int fd, uint8_t* data, size_t count, off_t at) {
  size_t done = 0;
  while (done < count) {
    const ssize_t n = pread(fd, data + done, count - done, at + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

bool WriteAt(int fd, const uint8_t* data, size_t count, off_t at) {
  while (count > 0) {
    const ssize_t n = pwrite(fd, data, count, at);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    at += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

// One entry of a table as bytes: the score and the 12 bytes of the name.
using Record = std::array<uint8_t, kScoreRecordBytes>;

std::array<Record, 5> Records(const ScoreRecords& table) {
  std::array<Record, 5> records{};
  for (size_t k = 0; k < 5; ++k) {
    std::memcpy(records[k].data(), table.data() + kScoreRecordBytes * k, kScoreRecordBytes);
  }
  return records;
}

int16_t ScoreOf(const Record& r) {
  return static_cast<int16_t>(static_cast<uint16_t>(r[0] | (r[1] << 8)));
}

// What this run saves when another game saved since it started: the entries this run added
// (those of its table that the table it read does not hold, counted as a multiset, best first)
// are ranked into the table as the file holds it now, each below every entry that is not
// smaller, as the score board ranks a game. No entry of the file is lost but one pushed out of
// the five by a better score.
ScoreRecords Merge(const ScoreRecords& loaded, const ScoreRecords& mine, const ScoreRecords& now) {
  std::vector<Record> old;
  for (const Record& r : Records(loaded)) old.push_back(r);
  std::vector<Record> added;
  for (const Record& r : Records(mine)) {
    bool found = false;
    for (auto it = old.begin(); it != old.end(); ++it) {
      if (*it == r) {
        old.erase(it);
        found = true;
        break;
      }
    }
    if (!found) added.push_back(r);
  }
  std::array<Record, 6> table{};
  const std::array<Record, 5> current = Records(now);
  std::copy(current.begin(), current.end(), table.begin());
  for (const Record& r : added) {
    for (size_t i = 0; i < 5; ++i) {
      if (ScoreOf(table[i]) < ScoreOf(r)) {
        for (size_t j = 5; j > i; --j) table[j] = table[j - 1];
        table[i] = r;
        break;
      }
    }
  }
  ScoreRecords merged{};
  for (size_t k = 0; k < 5; ++k) {
    std::memcpy(merged.data() + kScoreRecordBytes * k, table[k].data(), kScoreRecordBytes);
  }
  return merged;
}

// Holds the score file locked (flock on the file itself) for as long as it lives. The lock is
// taken on the file the path names at that moment: a save that replaced the file meanwhile
// leaves the waiter holding the old one, so it looks again until path and lock agree.
class LockedFile {
 public:
  ~LockedFile() {
    if (fd_ >= 0) close(fd_);
  }
  int fd() const { return fd_; }
  const struct stat& st() const { return st_; }

  bool Lock(const std::string& path, double seconds, std::string& why) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::microseconds(static_cast<int64_t>(seconds * 1e6));
    for (;;) {
      fd_ = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (fd_ < 0 && errno == ENOENT) {
        // Gone since start-up: the save makes it anew.
        fd_ = open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno == EEXIST) continue;
      }
      if (fd_ < 0) {
        why = "opening " + path + ": " + Reason(errno);
        return false;
      }
      if (fstat(fd_, &st_) != 0) {
        why = "examining " + path + ": " + Reason(errno);
        return false;
      }
      if (!S_ISREG(st_.st_mode)) {
        why = "replacing " + path + ": " +
              (S_ISDIR(st_.st_mode) ? Reason(EISDIR) : std::string("not a regular file"));
        return false;
      }
      if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        struct stat named {};
        if (stat(path.c_str(), &named) == 0 && SameFile(named, st_)) return true;
      } else if (errno != EWOULDBLOCK && errno != EINTR) {
        why = "locking " + path + ": " + Reason(errno);
        return false;
      }
      close(fd_);
      fd_ = -1;
      if (std::chrono::steady_clock::now() >= deadline) {
        why = path + " is being saved by another game and stayed locked for " +
              std::to_string(static_cast<int>(seconds)) + " s";
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

 private:
  int fd_ = -1;
  struct stat st_ {};
};

// True when someone other than the player and root may make names in the folder.
bool FolderSharedWithOthers(const std::string& folder) {
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0) return true;
  return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0 || (st.st_uid != geteuid() && st.st_uid != 0);
}

// A file with several names whose other names we cannot see: refused when it is one only the
// player may write, in a folder where another user could have put this name beside it. Writing
// it would change one of the player's own files elsewhere at the word of someone else; a file
// that others may write anyway gives them nothing they did not have.
bool RefusedHardLink(const std::string& path, const struct stat& st, std::string& why) {
  if (st.st_nlink <= 1 || st.st_uid != geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return false;
  if (!FolderSharedWithOthers(FolderOf(path))) return false;
  why = path +
        " is another name of one of your own files, in a folder other users may write; "
        "not written";
  return true;
}

// Removes temporary files of earlier saves that were killed before they could clean up. Called
// with the file locked, so no other game that locks it is writing one; only those old enough that
// no save of any kind can still be at work on them go.
void RemoveStaleTemporaries(const std::string& file, double staleSeconds) {
  const std::string folder = FolderOf(file);
  const std::string prefix = BaseOf(file) + kTempInfix;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  const int dirFd = dirfd(dir);
  const double now = static_cast<double>(std::time(nullptr));
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() != prefix.size() + kTempRandomChars || name.compare(0, prefix.size(), prefix))
      continue;
    struct stat st {};
    if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
      continue;
    if (staleSeconds > 0 && now - static_cast<double>(st.st_mtime) < staleSeconds) continue;
    unlinkat(dirFd, name.c_str(), 0);  // another user's, in a sticky folder, stays
  }
  closedir(dir);
}

// Whether a write error means the disk has no room: then the 70 bytes in place may still fit,
// since rewriting them needs no new block.
bool NoRoom(int error) {
  return error == ENOSPC || error == EDQUOT;
}

// Writes the table over the first 70 bytes of the locked file, in one write, and makes it last.
bool WriteInPlace(const std::string& path, const LockedFile& locked, const ScoreRecords& table,
                  std::string& why) {
  // A file-size limit below 70 bytes would cut the write short and tear the table.
  rlimit limit{};
  if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      limit.rlim_cur < kScoreTableBytes) {
    why = "writing " + path + ": " + Reason(EFBIG);
    return false;
  }
  const int fd = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    why = "writing " + path + ": " + Reason(errno);
    return false;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !SameFile(st, locked.st())) {
    close(fd);
    why = path + " changed while it was being saved";
    return false;
  }
  if (!WriteAt(fd, table.data(), table.size(), 0) || fsync(fd) != 0) {
    const int error = errno;
    close(fd);
    why = "writing " + path + ": " + Reason(error);
    return false;
  }
  if (close(fd) != 0) {
    why = "closing " + path + ": " + Reason(errno);
    return false;
  }
  return true;
}

#ifdef ZOKS_HAVE_XATTR
ssize_t ListAttributes(int fd, char* names, size_t size) {
  return flistxattr(fd, names, size);
}
ssize_t GetAttribute(int fd, const char* name, void* value, size_t size) {
  return fgetxattr(fd, name, value, size);
}
int SetAttribute(int fd, const char* name, const void* value, size_t size) {
  return fsetxattr(fd, name, value, size, 0);
}
#else
// A system without extended attributes (the web page's file system): a file has none.
ssize_t ListAttributes(int, char*, size_t) {
  errno = ENOTSUP;
  return -1;
}
ssize_t GetAttribute(int, const char*, void*, size_t) {
  errno = ENOTSUP;
  return -1;
}
int SetAttribute(int, const char*, const void*, size_t) {
  errno = ENOTSUP;
  return -1;
}
#endif

// The extended attributes of a file, each name with its value, sorted by name: user.* ones, the
// access ACL (system.posix_acl_access) that lets other players write a shared table, security
// labels.
using Attributes = std::vector<std::pair<std::string, std::vector<char>>>;

// Reads every extended attribute of an open file that the player can see. A file system that
// keeps none gives none. False when one of them cannot be read.
bool ReadAttributes(int fd, Attributes& attributes) {
  attributes.clear();
  std::vector<char> names;
  for (;;) {  // the list may grow between asking its size and reading it
    const ssize_t size = ListAttributes(fd, nullptr, 0);
    if (size < 0) return errno == ENOTSUP;
    names.resize(static_cast<size_t>(size));
    if (size == 0) break;
    const ssize_t n = ListAttributes(fd, names.data(), names.size());
    if (n >= 0) {
      names.resize(static_cast<size_t>(n));
      break;
    }
    if (errno != ERANGE) return false;
  }
  for (size_t at = 0; at < names.size();) {
    const size_t length = strnlen(names.data() + at, names.size() - at);
    const std::string name(names.data() + at, length);
    at += length + 1;
    std::vector<char> value;
    for (;;) {
      const ssize_t size = GetAttribute(fd, name.c_str(), nullptr, 0);
      if (size < 0) return false;
      value.resize(static_cast<size_t>(size));
      if (size == 0) break;
      const ssize_t n = GetAttribute(fd, name.c_str(), value.data(), value.size());
      if (n >= 0) {
        value.resize(static_cast<size_t>(n));
        break;
      }
      if (errno != ERANGE) return false;
    }
    attributes.emplace_back(name, std::move(value));
  }
  std::sort(attributes.begin(), attributes.end());
  return true;
}

// Gives the new file exactly the old file's extended attributes and checks that it has them,
// and no others, and still the old mode (an ACL set by a player outside the file's group drops
// the set-group-ID bit). False when that cannot be had: an attribute the player may not set (a
// security.* one, a file system that keeps none), or one the new file took from its folder (a
// default ACL) that the old file has not.
bool CarryAttributes(int fd, const Attributes& old, mode_t oldMode) {
  for (const auto& [name, value] : old) {
    if (SetAttribute(fd, name.c_str(), value.data(), value.size()) != 0) return false;
  }
  Attributes now;
  struct stat st {};
  return ReadAttributes(fd, now) && now == old && fstat(fd, &st) == 0 &&
         (st.st_mode & 07777) == (oldMode & 07777);
}

enum class Replaced { Done, Failed, InPlaceInstead };

// Writes the table and the old file's tail into a new file beside it, with the old file's
// owner, group, mode and extended attributes, and renames it over the old one: at every moment
// the path names a whole table, the old one or the new. Where the folder or the disk does not
// allow that, or the new file could not keep the owner, group or every attribute, nothing is
// changed and the caller writes in place, which keeps them all.
Replaced Replace(const std::string& path, const LockedFile& locked, const ScoreRecords& table,
                 std::string& why) {
  const struct stat& old = locked.st();
  Attributes attributes;
  if (!ReadAttributes(locked.fd(), attributes)) return Replaced::InPlaceInstead;
  std::string temp = path + kTempInfix + std::string(kTempRandomChars, 'X');
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    const int error = errno;
    if (error == EACCES || error == EPERM || error == EROFS || NoRoom(error))
      return Replaced::InPlaceInstead;
    why = "creating " + temp + ": " + Reason(error);
    return Replaced::Failed;
  }
  auto giveUp = [&](int error, const std::string& what) {
    close(fd);
    unlink(temp.c_str());
    if (NoRoom(error) || error == EPERM || error == EACCES) return Replaced::InPlaceInstead;
    why = what + " " + temp + ": " + Reason(error);
    return Replaced::Failed;
  };
  struct stat mine {};
  if (fstat(fd, &mine) != 0) return giveUp(errno, "examining");
  if ((mine.st_uid != old.st_uid || mine.st_gid != old.st_gid) &&
      fchown(fd, old.st_uid, old.st_gid) != 0) {
    return giveUp(EPERM, "setting the owner of");
  }
  if (fchmod(fd, old.st_mode & 07777) != 0) return giveUp(errno, "setting the mode of");
  if (!WriteAt(fd, table.data(), table.size(), 0)) return giveUp(errno, "writing");
  // The tail is at most a block (kCopyTailLimit): one read, one write.
  if (old.st_size > static_cast<off_t>(kScoreTableBytes)) {
    std::vector<uint8_t> tail(static_cast<size_t>(old.st_size) - kScoreTableBytes);
    const ssize_t n = ReadAt(locked.fd(), tail.data(), tail.size(), kScoreTableBytes);
    if (n < 0) {
      const int error = errno;
      close(fd);
      unlink(temp.c_str());
      why = "reading " + path + ": " + Reason(error);
      return Replaced::Failed;
    }
    if (!WriteAt(fd, tail.data(), static_cast<size_t>(n), kScoreTableBytes))
      return giveUp(errno, "writing");
  }
  // After the writes, which may clear some (security.capability) on their own.
  if (!CarryAttributes(fd, attributes, old.st_mode))
    return giveUp(EPERM, "carrying the attributes to");
  if (fsync(fd) != 0) return giveUp(errno, "writing");
  if (close(fd) != 0) {
    const int error = errno;
    unlink(temp.c_str());
    if (NoRoom(error)) return Replaced::InPlaceInstead;
    why = "closing " + temp + ": " + Reason(error);
    return Replaced::Failed;
  }
  if (rename(temp.c_str(), path.c_str()) != 0) {
    const int error = errno;
    unlink(temp.c_str());
    // A sticky folder lets only the file's owner replace it.
    if (error == EPERM || error == EACCES) return Replaced::InPlaceInstead;
    why = "renaming " + temp + " to " + path + ": " + Reason(error);
    return Replaced::Failed;
  }
  // Make the rename itself last; the table is already whole under either name.
  const int folder = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return Replaced::Done;
}

}  // namespace

bool ResolveScoreFile(const std::string& path, std::string& resolved, std::string& why) {
  std::string at = path;
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat st {};
    if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      resolved = at;
      return true;
    }
    if (st.st_uid != geteuid() && st.st_uid != 0) {
      why = at + " is a link made by another user (uid " + std::to_string(st.st_uid) +
            "), and is not followed";
      return false;
    }
    std::vector<char> target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = readlink(at.c_str(), target.data(), target.size());
    if (n < 0 || static_cast<size_t>(n) >= target.size()) {
      why = "following the link " + at + ": " + Reason(n < 0 ? errno : ENAMETOOLONG);
      return false;
    }
    const std::string to(target.data(), static_cast<size_t>(n));
    at = to.starts_with('/') || FolderOf(at) == "." ? to : FolderOf(at) + "/" + to;
  }
  why = "following the link " + path + ": " + Reason(ELOOP);
  return false;
}

bool ReadScoreRecords(const std::string& path, ScoreRecords& records, std::string& why) {
  records.fill(0);
  std::string file;
  if (!ResolveScoreFile(path, file, why)) return false;
  // Without blocking: a FIFO in the file's place must not hold the game up before the title.
  int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) {
      why = "cannot open " + path + ": " + Reason(errno);
      return false;
    }
    // First run: the file is created empty and stays so until the first save.
    fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 || close(fd) != 0) {
      why = "cannot create " + path + ": " + Reason(errno);
      return false;
    }
    return true;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    const int error = errno;
    close(fd);
    why = "cannot read " + path + ": " + Reason(error);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    why = "cannot read " + path + ": " +
          (S_ISDIR(st.st_mode) ? Reason(EISDIR) : std::string("not a regular file"));
    return false;
  }
  const ssize_t n = ReadAt(fd, records.data(), records.size(), 0);
  const int error = errno;
  close(fd);
  if (n < 0) {
    why = "cannot read " + path + ": " + Reason(error);
    return false;
  }
  return true;
}

bool ScoreFileTakesSaves(const std::string& path, std::string& why) {
  std::string file;
  if (!ResolveScoreFile(path, file, why)) return false;
  struct stat st {};
  if (stat(file.c_str(), &st) != 0) {
    why = path + ": " + Reason(errno);
    return false;
  }
  if (RefusedHardLink(file, st, why)) return false;
  if (faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) {
    why = path + " is not writable (" + Reason(errno) + ")";
    return false;
  }
  return true;
}

bool SaveScoreRecords(const std::string& path, const ScoreRecords& loaded, const ScoreRecords& mine,
                      std::string& why, const ScoreSaveLimits& limits) {
  std::string file;
  if (!ResolveScoreFile(path, file, why)) return false;
  LockedFile locked;
  if (!locked.Lock(file, limits.lockSeconds, why)) return false;
  const struct stat& st = locked.st();
  if (RefusedHardLink(file, st, why)) return false;
  // A score file the player has made read-only stays as it is.
  if (faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) {
    why = "writing " + path + ": " + Reason(errno);
    return false;
  }
  ScoreRecords now{};
  if (ReadAt(locked.fd(), now.data(), now.size(), 0) < 0) {
    why = "reading " + path + ": " + Reason(errno);
    return false;
  }
  const ScoreRecords table = now == loaded ? mine : Merge(loaded, mine, now);
  RemoveStaleTemporaries(file, limits.staleSeconds);

  // The new file could not have the old one's owner without root's rights, and a second name
  // of the file would keep the old table: those, and a long tail, take the write in place.
  const bool inPlace =
      st.st_nlink > 1 || st.st_size > kCopyTailLimit || (st.st_uid != geteuid() && geteuid() != 0);
  if (!inPlace) {
    switch (Replace(file, locked, table, why)) {
      case Replaced::Done:
        return true;
      case Replaced::Failed:
        return false;
      case Replaced::InPlaceInstead:
        break;
    }
  }
  return WriteInPlace(file, locked, table, why);
}

}  // namespace zoks
