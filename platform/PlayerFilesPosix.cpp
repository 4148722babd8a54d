// The player's files on a POSIX system (and the web page's file system): folders held open by
// descriptor, reads that never wait, and locked saves that replace a file by renaming a new one
// over it, or write its head in place where the folder allows nothing else.
#ifndef _WIN32

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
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
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/PlayerFiles.h"
#include "platform/Signals.h"

namespace zoks {

struct Folder::Handle {
  explicit Handle(int descriptor) : fd(descriptor) {}
  ~Handle() { close(fd); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  int fd;
};

namespace {

constexpr int kMaxLinkHops = 8;
constexpr const char* kTempInfix = ".tmp-";
constexpr size_t kTempRandomChars = 6;  // as mkstemp's XXXXXX, so an older build's are known too
constexpr const char* kBackupSuffix = ".old";

std::string Reason(int error) {
  return std::strerror(error);
}

// A descriptor closed when it goes.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { Reset(); }
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  void Reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }
  // Closes it and gives close's result (a late write error shows here).
  int Close() { return close(std::exchange(fd_, -1)); }

 private:
  int fd_ = -1;
};

int FolderFd(const Folder& folder) {
  return folder.handle() ? folder.handle()->fd : AT_FDCWD;
}

std::string ParentOf(const std::string& name) {
  const size_t slash = name.rfind('/');
  if (slash == std::string::npos) return "";
  if (slash == 0) return "/";
  return name.substr(0, slash);
}

std::string BaseOf(const std::string& name) {
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// A file as the calls at a folder descriptor see it: the descriptor of the folder that holds it
// (held open here when the name has several parts) and its last name.
struct Spot {
  int dir = AT_FDCWD;
  std::string base;
  Fd owned;
};

bool SpotOf(const FilePlace& file, Spot& spot, std::string& why) {
  const std::string parent = ParentOf(file.name);
  spot.base = BaseOf(file.name);
  spot.dir = FolderFd(file.folder);
  if (parent.empty()) return true;
  spot.owned.Reset(openat(spot.dir, parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!spot.owned.ok()) {
    why = "cannot open the folder " + file.folder.Shown(parent) + ": " + Reason(errno);
    return false;
  }
  spot.dir = spot.owned.get();
  return true;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string KindName(mode_t mode) {
  if (S_ISDIR(mode)) return Reason(EISDIR);
  return "not a regular file";
}

// Reads until `count` bytes have arrived or the file ends; the rest stays as it was.
ssize_t ReadAt(int fd, char* data, size_t count, off_t at) {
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

bool WriteAt(int fd, const char* data, size_t count, off_t at) {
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

bool WriteAll(int fd, const char* data, size_t count) {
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

// A name for a temporary file beside `base`: six letters or digits after ".tmp-".
std::string TempName(const std::string& base) {
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static thread_local std::mt19937_64 random{std::random_device{}() ^
                                             static_cast<uint64_t>(getpid()) << 32};
  std::string name = base + kTempInfix;
  for (size_t i = 0; i < kTempRandomChars; ++i) name += kChars[random() % (sizeof kChars - 1)];
  return name;
}

// Makes a new temporary file beside `base` in `dir`, readable and writable by the player only
// until its mode is set. Gives its descriptor and name, or -1 with errno.
int MakeTemp(int dir, const std::string& base, std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = TempName(base);
    const int fd =
        openat(dir, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Holds a file locked (flock on the file itself) for as long as it lives. The lock is taken on
// the file the name names at that moment: a save that replaced the file meanwhile leaves the
// waiter holding the old one, so it looks again until name and lock agree.
class LockedFile {
 public:
  int fd() const { return fd_.get(); }
  const struct stat& st() const { return st_; }
  // Whether the lock made the file (it was missing).
  bool made() const { return made_; }

  bool Lock(const Spot& spot, const std::string& shown, double seconds, std::string& why) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::microseconds(static_cast<int64_t>(seconds * 1e6));
    for (;;) {
      made_ = false;
      fd_.Reset(
          openat(spot.dir, spot.base.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
      if (!fd_.ok() && errno == ENOENT) {
        // Missing (gone since start-up, or never made): the save makes it anew.
        fd_.Reset(openat(spot.dir, spot.base.c_str(),
                         O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!fd_.ok() && errno == EEXIST) continue;
        made_ = fd_.ok();
      }
      if (!fd_.ok()) {
        why = "opening " + shown + ": " + Reason(errno);
        return false;
      }
      if (fstat(fd_.get(), &st_) != 0) {
        why = "examining " + shown + ": " + Reason(errno);
        return false;
      }
      if (!S_ISREG(st_.st_mode)) {
        why = "replacing " + shown + ": " + KindName(st_.st_mode);
        return false;
      }
      if (flock(fd_.get(), LOCK_EX | LOCK_NB) == 0) {
        struct stat named {};
        if (fstatat(spot.dir, spot.base.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            SameFile(named, st_))
          return true;
      } else if (errno != EWOULDBLOCK && errno != EINTR) {
        why = "locking " + shown + ": " + Reason(errno);
        return false;
      }
      fd_.Reset();
      if (std::chrono::steady_clock::now() >= deadline) {
        why = shown + " is being saved by another game and stayed locked for " +
              std::to_string(static_cast<int>(seconds)) + " s";
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

 private:
  Fd fd_;
  struct stat st_ {};
  bool made_ = false;
};

// True when someone other than the player and root may make names in the folder.
bool FolderSharedWithOthers(int dir) {
  struct stat st {};
  if (fstatat(dir, ".", &st, 0) != 0) return true;
  return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0 || (st.st_uid != geteuid() && st.st_uid != 0);
}

// A file with several names whose other names we cannot see: refused when it is one only the
// player may write, in a folder where another user could have put this name beside it. Writing
// it would change one of the player's own files elsewhere at the word of someone else; a file
// that others may write anyway gives them nothing they did not have.
bool RefusedHardLink(const Spot& spot, const std::string& shown, const struct stat& st,
                     std::string& why) {
  if (st.st_nlink <= 1 || st.st_uid != geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return false;
  if (!FolderSharedWithOthers(spot.dir)) return false;
  why = shown +
        " is another name of one of your own files, in a folder other users may write; "
        "not written";
  return true;
}

// Removes temporary files of earlier saves that were killed before they could clean up. Called
// with the file locked, so no other game that locks it is writing one; only those old enough that
// no save of any kind can still be at work on them go.
void RemoveStaleTemporaries(const Spot& spot, double staleSeconds) {
  const std::string prefix = spot.base + kTempInfix;
  const int listed = openat(spot.dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return;
  DIR* dir = fdopendir(listed);
  if (!dir) {
    close(listed);
    return;
  }
  const double now = static_cast<double>(std::time(nullptr));
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() != prefix.size() + kTempRandomChars || name.compare(0, prefix.size(), prefix))
      continue;
    struct stat st {};
    if (fstatat(spot.dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
      continue;
    if (staleSeconds > 0 && now - static_cast<double>(st.st_mtime) < staleSeconds) continue;
    unlinkat(spot.dir, name.c_str(), 0);  // another user's, in a sticky folder, stays
  }
  closedir(dir);
}

// Whether a write error means the disk has no room: then the head in place may still fit, since
// rewriting it needs no new block.
bool NoRoom(int error) {
  return error == ENOSPC || error == EDQUOT;
}

// Writes the head over the start of the locked file, in one write, and makes it last.
bool WriteInPlace(const Spot& spot, const std::string& shown, const LockedFile& locked,
                  const std::string& head, std::string& why) {
  // A file-size limit below the head would cut the write short and tear it.
  rlimit limit{};
  if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      limit.rlim_cur < head.size()) {
    why = "writing " + shown + ": " + Reason(EFBIG);
    return false;
  }
  Fd fd(openat(spot.dir, spot.base.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.ok()) {
    why = "writing " + shown + ": " + Reason(errno);
    return false;
  }
  struct stat st {};
  if (fstat(fd.get(), &st) != 0 || !SameFile(st, locked.st())) {
    why = shown + " changed while it was being saved";
    return false;
  }
  if (!WriteAt(fd.get(), head.data(), head.size(), 0) || fsync(fd.get()) != 0) {
    why = "writing " + shown + ": " + Reason(errno);
    return false;
  }
  if (fd.Close() != 0) {
    why = "closing " + shown + ": " + Reason(errno);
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
// access ACL (system.posix_acl_access) that lets other players write a shared file, security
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

// Whether a file made without a name can be given one later (O_TMPFILE, linked through /proc).
bool UnnamedFilesWork() {
#ifdef O_TMPFILE
  static const bool work = access("/proc/self/fd", X_OK) == 0;
  return work;
#else
  return false;
#endif
}

// A temporary file being written beside the file it will replace; gone unless renamed. Where the
// system allows, it has no name until it is whole (O_TMPFILE): a save killed while it writes then
// leaves nothing behind at all. Otherwise, and from Close on, it is NAME.tmp-XXXXXX.
class TempFile {
 public:
  explicit TempFile(int dir) : dir_(dir) {}
  ~TempFile() { Discard(); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  bool Make(const std::string& base) {
    base_ = base;
#ifdef O_TMPFILE
    if (UnnamedFilesWork()) {
      fd_.Reset(openat(dir_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
      if (fd_.ok()) return true;
    }
#endif
    fd_.Reset(MakeTemp(dir_, base, name_));
    return fd_.ok();
  }
  int fd() const {
    return fd_.get();
  }
  // The name it has or will have, for messages.
  std::string name() const {
    return name_.empty() ? base_ + kTempInfix + "XXXXXX" : name_;
  }
  // Gives the file its temporary name, if it has none yet, and closes it.
  int Close() {
    if (name_.empty() && fd_.ok()) {
      const std::string self = "/proc/self/fd/" + std::to_string(fd_.get());
      for (int attempt = 0; attempt < 100; ++attempt) {
        name_ = TempName(base_);
        if (linkat(AT_FDCWD, self.c_str(), dir_, name_.c_str(), AT_SYMLINK_FOLLOW) == 0) break;
        const int error = errno;
        name_.clear();
        if (error != EEXIST) {
          fd_.Reset();
          errno = error;
          return -1;
        }
      }
      if (name_.empty()) {
        fd_.Reset();
        errno = EEXIST;
        return -1;
      }
    }
    return fd_.Close();
  }
  void Discard() {
    fd_.Reset();
    if (!name_.empty()) unlinkat(dir_, name_.c_str(), 0);
    name_.clear();
  }
  // Renames the closed file to `target`.
  bool RenameTo(const std::string& target) {
    if (renameat(dir_, name_.c_str(), dir_, target.c_str()) != 0) return false;
    name_.clear();
    return true;
  }

 private:
  int dir_;
  Fd fd_;
  std::string base_;
  std::string name_;
};

enum class Replaced { Done, Failed, InPlaceInstead };

// Writes the bytes into a new file that `fill` puts in it, beside the old one, with the old
// file's owner, group, mode and extended attributes, and renames it over the old one: at every
// moment the name holds a whole file, the old one or the new. Where the folder or the disk does
// not allow that, or the new file could not keep the owner, group or every attribute, nothing
// is changed and the caller may write in place, which keeps them all (`why` says what stood in
// the way in case it may not). `beforeRename` runs last, with the new file whole; when it fails
// (and says why) nothing is changed.
Replaced Replace(const Spot& spot, const std::string& shown, const LockedFile& locked,
                 const std::function<bool(int fd, std::string& why)>& fill,
                 const std::function<bool(int fd, std::string& why)>& beforeRename,
                 std::string& why) {
  const struct stat& old = locked.st();
  Attributes attributes;
  if (!ReadAttributes(locked.fd(), attributes)) {
    why = "reading the attributes of " + shown + ": " + Reason(errno);
    return Replaced::InPlaceInstead;
  }
  const HeldSignals held;  // the temporary file never outlives the save
  TempFile temp(spot.dir);
  const auto tempShown = [&] {
    return ParentOf(shown).empty() ? temp.name() : ParentOf(shown) + "/" + temp.name();
  };
  if (!temp.Make(spot.base)) {
    const int error = errno;
    why = "creating a new file beside " + shown + ": " + Reason(error);
    if (error == EACCES || error == EPERM || error == EROFS || NoRoom(error))
      return Replaced::InPlaceInstead;
    return Replaced::Failed;
  }
  auto giveUp = [&](int error, const std::string& what) {
    why = what + " " + tempShown() + ": " + Reason(error);
    temp.Discard();
    if (NoRoom(error) || error == EPERM || error == EACCES) return Replaced::InPlaceInstead;
    return Replaced::Failed;
  };
  struct stat mine {};
  if (fstat(temp.fd(), &mine) != 0) return giveUp(errno, "examining");
  if ((mine.st_uid != old.st_uid || mine.st_gid != old.st_gid) &&
      fchown(temp.fd(), old.st_uid, old.st_gid) != 0) {
    return giveUp(EPERM, "setting the owner of");
  }
  const mode_t mode = locked.made() ? NewFileMode() : old.st_mode & 07777;
  if (fchmod(temp.fd(), mode) != 0) return giveUp(errno, "setting the mode of");
  std::string fillWhy;
  if (!fill(temp.fd(), fillWhy)) {
    const int error = errno;
    if (!fillWhy.empty()) {
      why = fillWhy;
      temp.Discard();
      return Replaced::Failed;
    }
    return giveUp(error, "writing");
  }
  // After the writes, which may clear some (security.capability) on their own.
  if (!CarryAttributes(temp.fd(), attributes, locked.made() ? mode : old.st_mode))
    return giveUp(EPERM, "carrying the attributes to");
  if (beforeRename && !beforeRename(temp.fd(), fillWhy)) {
    why = fillWhy;
    temp.Discard();
    return Replaced::Failed;
  }
  if (fsync(temp.fd()) != 0) return giveUp(errno, "writing");
  if (temp.Close() != 0) return giveUp(errno, "closing");
  if (!temp.RenameTo(spot.base)) {
    const int error = errno;
    why = "renaming " + tempShown() + " to " + shown + ": " + Reason(error);
    temp.Discard();
    // A sticky folder lets only the file's owner replace it.
    if (error == EPERM || error == EACCES) return Replaced::InPlaceInstead;
    return Replaced::Failed;
  }
  // Make the rename itself last; the file is already whole under either name.
  fsync(spot.dir);
  return Replaced::Done;
}

// Reads a whole open regular file, up to `maxBytes` (and `cut` when there is more).
bool ReadOpenFile(int fd, size_t maxBytes, std::string& bytes, bool& cut) {
  bytes.clear();
  cut = false;
  std::vector<char> block(64 * 1024);
  off_t at = 0;
  for (;;) {
    const size_t want = std::min(block.size(), maxBytes + 1 - bytes.size());
    const ssize_t n = ReadAt(fd, block.data(), want, at);
    if (n < 0) return false;
    if (n == 0) break;
    bytes.append(block.data(), static_cast<size_t>(n));
    at += n;
    if (bytes.size() > maxBytes) {
      bytes.resize(maxBytes);
      cut = true;
      break;
    }
  }
  return true;
}

// Reads a FIFO given on purpose until its writer closes it, waking now and then to see whether
// a signal asked the run to end.
bool ReadFifo(int fd, size_t maxBytes, std::string& bytes, bool& cut) {
  bytes.clear();
  cut = false;
  char block[4096];
  for (;;) {
    if (QuitSignalled()) {
      errno = EINTR;
      return false;
    }
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, 100);
    if (ready < 0 && errno != EINTR) return false;
    if (ready <= 0) continue;
    const ssize_t n = read(fd, block, sizeof block);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return false;
    }
    if (n == 0) {
      if (p.revents & POLLHUP) return true;
      continue;
    }
    bytes.append(block, static_cast<size_t>(n));
    if (bytes.size() > maxBytes) {
      bytes.resize(maxBytes);
      cut = true;
      return true;
    }
  }
}

}  // namespace

// --- Folder --------------------------------------------------------------------------------------

std::optional<Folder> Folder::Open(const std::string& path, std::string& why,
                                   const std::string& shown) {
  Folder folder;
  folder.shown_ = shown.empty() ? path : shown;
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    why = "cannot use the folder " + folder.shown_ + ": " + Reason(errno);
    return std::nullopt;
  }
  folder.handle_ = std::make_shared<Handle>(fd);
  return folder;
}

std::optional<Folder> Folder::OpenFolder(const std::string& name, std::string& why) const {
  Folder folder;
  folder.shown_ = Shown(name);
  const int fd = openat(FolderFd(*this), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    why = "cannot use the folder " + folder.shown_ + ": " + Reason(errno);
    return std::nullopt;
  }
  folder.handle_ = std::make_shared<Handle>(fd);
  return folder;
}

std::string Folder::Shown(std::string_view name) const {
  if (name.starts_with('/') || shown_.empty() || shown_ == ".") return std::string(name);
  std::string path = shown_;
  if (!path.ends_with('/')) path += '/';
  return path.append(name);
}

// --- Reading -------------------------------------------------------------------------------------

bool FollowLinks(const FilePlace& file, FilePlace& resolved, std::string& why) {
  FilePlace at = file;
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    Spot spot;
    std::string ignored;
    struct stat st {};
    if (!SpotOf(at, spot, ignored) ||
        fstatat(spot.dir, spot.base.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISLNK(st.st_mode)) {
      resolved = at;
      return true;
    }
    if (st.st_uid != geteuid() && st.st_uid != 0) {
      why = at.Shown() + " is a link made by another user (uid " + std::to_string(st.st_uid) +
            "), and is not followed";
      return false;
    }
    std::vector<char> target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = readlinkat(spot.dir, spot.base.c_str(), target.data(), target.size());
    if (n < 0 || static_cast<size_t>(n) >= target.size()) {
      why = "following the link " + at.Shown() + ": " + Reason(n < 0 ? errno : ENAMETOOLONG);
      return false;
    }
    const std::string to(target.data(), static_cast<size_t>(n));
    const std::string parent = ParentOf(at.name);
    if (to.starts_with('/')) {
      at = FilePlace{Folder(), to};
    } else {
      at.name = parent.empty() ? to : parent + "/" + to;
    }
  }
  why = "following the link " + file.Shown() + ": " + Reason(ELOOP);
  return false;
}

FileBytes ReadWholeFile(const FilePlace& file, const ReadForm& form) {
  FileBytes out;
  FilePlace target;
  if (!FollowLinks(file, target, out.why)) {
    out.got = Got::Refused;
    out.reason = out.why;
    return out;
  }
  const std::string shown = file.Shown();
  auto refuse = [&](const std::string& reason) {
    out.got = Got::Refused;
    out.reason = reason;
    out.why = "cannot read " + shown + ": " + reason;
    out.bytes.clear();
    return out;
  };
  Spot spot;
  if (!SpotOf(target, spot, out.why)) {
    if (errno == ENOENT && !form.createWhenMissing) {
      out.got = Got::Missing;
      out.why.clear();
      return out;
    }
    out.got = Got::Refused;
    out.reason = Reason(errno);
    return out;
  }
  // Without blocking: a FIFO in the file's place must not hold the game up.
  Fd fd(openat(spot.dir, spot.base.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.ok()) {
    if (errno != ENOENT) {
      out.got = Got::Refused;
      out.reason = Reason(errno);
      out.why = "cannot open " + shown + ": " + out.reason;
      return out;
    }
    if (!form.createWhenMissing) {
      out.got = Got::Missing;
      return out;
    }
    // First run: the file is made empty and stays so until the first save.
    Fd made(openat(spot.dir, spot.base.c_str(),
                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!made.ok() || made.Close() != 0) {
      out.got = Got::Refused;
      out.reason = Reason(errno);
      out.why = "cannot create " + shown + ": " + out.reason;
      return out;
    }
    out.got = Got::Bytes;
    return out;
  }
  struct stat st {};
  if (fstat(fd.get(), &st) != 0) return refuse(Reason(errno));
  bool read = false;
  if (S_ISREG(st.st_mode)) {
    read = ReadOpenFile(fd.get(), form.maxBytes, out.bytes, out.cut);
  } else if (S_ISFIFO(st.st_mode) && form.acceptFifo) {
    read = ReadFifo(fd.get(), form.maxBytes, out.bytes, out.cut);
  } else {
    return refuse(KindName(st.st_mode));
  }
  if (!read) return refuse(Reason(errno));
  out.got = Got::Bytes;
  return out;
}

EntryKind KindOf(const FilePlace& file) {
  Spot spot;
  std::string why;
  struct stat st {};
  if (!SpotOf(file, spot, why) ||
      fstatat(spot.dir, spot.base.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return EntryKind::Missing;
  if (S_ISREG(st.st_mode)) return EntryKind::File;
  if (S_ISDIR(st.st_mode)) return EntryKind::Folder;
  if (S_ISLNK(st.st_mode)) return EntryKind::Link;
  if (S_ISFIFO(st.st_mode)) return EntryKind::Fifo;
  return EntryKind::Other;
}

// --- Saving --------------------------------------------------------------------------------------

bool FileTakesSaves(const FilePlace& file, std::string& why) {
  FilePlace target;
  if (!FollowLinks(file, target, why)) return false;
  Spot spot;
  if (!SpotOf(target, spot, why)) return false;
  struct stat st {};
  if (fstatat(spot.dir, spot.base.c_str(), &st, 0) != 0) {
    why = file.Shown() + ": " + Reason(errno);
    return false;
  }
  if (RefusedHardLink(spot, target.Shown(), st, why)) return false;
  if (faccessat(spot.dir, spot.base.c_str(), W_OK, AT_EACCESS) != 0) {
    why = file.Shown() + " is not writable (" + Reason(errno) + ")";
    return false;
  }
  return true;
}

namespace {

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Keeps the file as the player last left it beside it as NAME.old (see UpdateFile). The backup
// carries the marks of the game's own saves as its two times: its modification time is the time
// of the file the game's last save wrote, its access time that of the file the save replaced.
// A file with neither time was changed by something else since (a hand edit): then, or when
// there is no backup, the backup is made anew from `now`, what the file holds. Called with the
// new file whole and not yet renamed, whose time is `newTime`: a save killed before the rename
// leaves the old file with the backup's access time, a save done the new one with its
// modification time, so neither a kill nor a finished save makes the next one keep the game's
// own file.
bool KeepBackup(const Spot& spot, const std::string& shown, const LockedFile& locked,
                const std::string& now, const timespec& newTime, std::string& why) {
  const std::string backup = spot.base + kBackupSuffix;
  const struct stat& st = locked.st();
  const timespec marks[2] = {st.st_mtim, newTime};
  struct stat kept {};
  const bool there = fstatat(spot.dir, backup.c_str(), &kept, AT_SYMLINK_NOFOLLOW) == 0;
  if (locked.made() ||
      (there && (SameTime(kept.st_mtim, st.st_mtim) || SameTime(kept.st_atim, st.st_mtim)))) {
    // Nothing to keep (a new file), or the game's own: only the marks move on.
    if (there) utimensat(spot.dir, backup.c_str(), marks, AT_SYMLINK_NOFOLLOW);
    return true;
  }
  TempFile temp(spot.dir);
  if (!temp.Make(spot.base) || fchmod(temp.fd(), st.st_mode & 07777) != 0 ||
      !WriteAll(temp.fd(), now.data(), now.size()) || futimens(temp.fd(), marks) != 0 ||
      fsync(temp.fd()) != 0 || temp.Close() != 0 || !temp.RenameTo(backup)) {
    why = "keeping " + shown + kBackupSuffix + ": " + Reason(errno);
    return false;
  }
  return true;
}

// Removes the file the lock made when the save that made it failed: it was missing before.
void RemoveIfMade(const Spot& spot, const LockedFile& locked) {
  struct stat st {};
  if (locked.made() && fstatat(spot.dir, spot.base.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
      SameFile(st, locked.st()))
    unlinkat(spot.dir, spot.base.c_str(), 0);
}

}  // namespace

bool UpdateFile(const FilePlace& file, const FileChange& change, std::string& why,
                const SaveForm& form) {
  FilePlace target;
  if (!FollowLinks(file, target, why)) return false;
  Spot spot;
  if (!SpotOf(target, spot, why)) return false;
  const std::string shown = target.Shown();
  LockedFile locked;
  if (!locked.Lock(spot, shown, form.lockSeconds, why)) return false;
  const struct stat& st = locked.st();
  if (form.refuseForeignHardLinks && RefusedHardLink(spot, shown, st, why)) return false;
  // A file the player has made read-only stays as it is.
  if (faccessat(spot.dir, spot.base.c_str(), W_OK, AT_EACCESS) != 0) {
    why = "writing " + file.Shown() + ": " + Reason(errno);
    return false;
  }
  const bool head = form.headBytes > 0;
  std::string now;
  if (head) {
    now.assign(form.headBytes, '\0');
    if (ReadAt(locked.fd(), now.data(), now.size(), 0) < 0) {
      why = "reading " + file.Shown() + ": " + Reason(errno);
      return false;
    }
  } else {
    bool cut = false;
    if (!ReadOpenFile(locked.fd(), form.maxBytes, now, cut)) {
      why = "reading " + file.Shown() + ": " + Reason(errno);
      return false;
    }
    if (cut) {
      why =
          file.Shown() + " is larger than " + std::to_string(form.maxBytes) + " bytes; not written";
      return false;
    }
  }
  const std::optional<std::string> changed = change(now);
  if (!changed) {
    RemoveIfMade(spot, locked);
    return true;
  }
  if (head && changed->size() != form.headBytes) {
    why = "saving " + file.Shown() + ": the new head is not " + std::to_string(form.headBytes) +
          " bytes";
    return false;
  }
  RemoveStaleTemporaries(spot, form.staleSeconds);

  // With a head: the new file could not have the old one's owner without root's rights, and a
  // second name of the file would keep the old contents: those, and a long tail, take the write
  // in place.
  const bool inPlace = head && form.inPlaceWhenStuck &&
                       (st.st_nlink > 1 || st.st_size > kCopyTailLimit ||
                        (st.st_uid != geteuid() && geteuid() != 0));
  if (!inPlace) {
    const auto fill = [&](int fd, std::string& fillWhy) {
      if (!WriteAt(fd, changed->data(), changed->size(), 0)) return false;
      // The tail is at most a block (kCopyTailLimit): one read, one write.
      if (head && st.st_size > static_cast<off_t>(form.headBytes)) {
        std::vector<char> tail(static_cast<size_t>(st.st_size) - form.headBytes);
        const ssize_t n =
            ReadAt(locked.fd(), tail.data(), tail.size(), static_cast<off_t>(form.headBytes));
        if (n < 0) {
          fillWhy = "reading " + file.Shown() + ": " + Reason(errno);
          return false;
        }
        if (!WriteAt(fd, tail.data(), static_cast<size_t>(n), static_cast<off_t>(form.headBytes)))
          return false;
      }
      return true;
    };
    const auto backup = [&](int fd, std::string& backupWhy) {
      struct stat made {};
      if (!form.keepBackup) return true;
      if (fstat(fd, &made) != 0) {
        backupWhy = "examining the new " + shown + ": " + Reason(errno);
        return false;
      }
      return KeepBackup(spot, shown, locked, now, made.st_mtim, backupWhy);
    };
    switch (Replace(spot, shown, locked, fill, backup, why)) {
      case Replaced::Done:
        return true;
      case Replaced::Failed:
        RemoveIfMade(spot, locked);
        return false;
      case Replaced::InPlaceInstead:
        if (!head || !form.inPlaceWhenStuck) {
          RemoveIfMade(spot, locked);
          return false;
        }
        break;
    }
  }
  why.clear();
  return WriteInPlace(spot, file.Shown(), locked, *changed, why);
}

bool SaveFile(const FilePlace& file, std::string_view bytes, std::string& why,
              const SaveForm& form) {
  return UpdateFile(
      file, [&](const std::string&) { return std::optional<std::string>(bytes); }, why, form);
}

bool MakeFileOnce(const FilePlace& file, std::string_view bytes, bool& made, std::string& why) {
  made = false;
  Spot spot;
  if (!SpotOf(file, spot, why)) return false;
  const HeldSignals held;
  TempFile temp(spot.dir);
  if (!temp.Make(spot.base) || fchmod(temp.fd(), NewFileMode()) != 0 ||
      !WriteAll(temp.fd(), bytes.data(), bytes.size()) || fsync(temp.fd()) != 0 ||
      temp.Close() != 0) {
    why = Reason(errno);
    return false;
  }
  // A hard link, unlike a rename, never replaces a file that appeared meanwhile.
  if (linkat(spot.dir, temp.name().c_str(), spot.dir, spot.base.c_str(), 0) != 0) {
    if (errno == EEXIST) return true;
    why = Reason(errno);
    return false;
  }
  made = true;
  fsync(spot.dir);
  return true;
}

// --- PendingFile ---------------------------------------------------------------------------------

struct PendingFile::State {
  FilePlace target;  // the link's target
  std::string shown;
  Spot spot;
  std::unique_ptr<TempFile> temp;
  bool failed = false;
  int error = 0;
};

PendingFile::PendingFile() = default;
PendingFile::~PendingFile() = default;  // the temporary file goes with it
PendingFile::PendingFile(PendingFile&&) noexcept = default;
PendingFile& PendingFile::operator=(PendingFile&&) noexcept = default;

bool PendingFile::Open(const FilePlace& file, std::string& why) {
  auto state = std::make_unique<State>();
  state->shown = file.Shown();
  if (!FollowLinks(file, state->target, why)) return false;
  if (!SpotOf(state->target, state->spot, why)) {
    why = "cannot write " + state->shown + ": " + Reason(errno);
    return false;
  }
  struct stat st {};
  if (fstatat(state->spot.dir, state->spot.base.c_str(), &st, 0) == 0 && !S_ISREG(st.st_mode)) {
    why = "cannot write " + state->shown + ": " + KindName(st.st_mode);
    return false;
  }
  state->temp = std::make_unique<TempFile>(state->spot.dir);
  const HeldSignals held;
  if (!state->temp->Make(state->spot.base)) {
    why = "cannot write " + state->shown + ": " + Reason(errno);
    return false;
  }
  state_ = std::move(state);
  return true;
}

bool PendingFile::IsOpen() const {
  return state_ && state_->temp && state_->temp->fd() >= 0;
}

bool PendingFile::Write(std::string_view bytes) {
  if (!IsOpen() || state_->failed) return false;
  if (!WriteAll(state_->temp->fd(), bytes.data(), bytes.size())) {
    state_->failed = true;
    state_->error = errno;
  }
  return !state_->failed;
}

bool PendingFile::Commit(std::string& why) {
  if (!IsOpen()) {
    why =
        "cannot write " + (state_ ? state_->shown : std::string("the file")) + ": " + Reason(EBADF);
    return false;
  }
  State& s = *state_;
  TempFile& temp = *s.temp;
  const HeldSignals held;
  auto fail = [&](int error) {
    why = "cannot write " + s.shown + ": " + Reason(error);
    temp.Discard();
    return false;
  };
  if (s.failed) return fail(s.error ? s.error : EIO);
  struct stat st {};
  const mode_t mode = fstatat(s.spot.dir, s.spot.base.c_str(), &st, 0) == 0 && S_ISREG(st.st_mode)
                          ? st.st_mode & 07777
                          : NewFileMode();
  if (fchmod(temp.fd(), mode) != 0 || fsync(temp.fd()) != 0 || temp.Close() != 0 ||
      !temp.RenameTo(s.spot.base))
    return fail(errno);
  fsync(s.spot.dir);
  return true;
}

bool WriteWholeFile(const FilePlace& file, std::string_view bytes, std::string& why,
                    bool acceptFifo) {
  FilePlace target;
  if (!FollowLinks(file, target, why)) return false;
  if (!acceptFifo || KindOf(target) != EntryKind::Fifo) {
    PendingFile pending;
    if (!pending.Open(file, why)) return false;
    if (!pending.Write(bytes)) {
      why = "cannot write " + file.Shown() + ": " + Reason(errno);
      return false;
    }
    return pending.Commit(why);
  }
  Spot spot;
  if (!SpotOf(target, spot, why)) return false;
  // Opened without waiting, again and again until a reader is there (ENXIO until then).
  Fd fd;
  for (;;) {
    fd.Reset(openat(spot.dir, spot.base.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.ok()) break;
    if (errno != ENXIO && errno != EINTR) {
      why = "cannot write " + file.Shown() + ": " + Reason(errno);
      return false;
    }
    if (QuitSignalled()) {
      why = "cannot write " + file.Shown() + ": nothing read it before the run was ended";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  struct stat st {};
  if (fstat(fd.get(), &st) != 0 || !S_ISFIFO(st.st_mode)) {
    why = "cannot write " + file.Shown() + ": " + KindName(st.st_mode);
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n >= 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (errno != EAGAIN && errno != EINTR) {
      why = "cannot write " + file.Shown() + ": " + Reason(errno);
      return false;
    }
    if (QuitSignalled()) {
      why = "cannot write " + file.Shown() + ": the run was ended while it was being read";
      return false;
    }
    pollfd p{fd.get(), POLLOUT, 0};
    poll(&p, 1, 100);
  }
  return true;
}

// --- Folders and places --------------------------------------------------------------------------

const char* SystemEnv(const char* name) {
  return std::getenv(name);
}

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

std::filesystem::path ProgramPath(const char* argv0) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && self.is_absolute()) return self;
  if (!argv0 || !*argv0) return {};
  return std::filesystem::absolute(argv0, ec).lexically_normal();
}

// --- The time of day -----------------------------------------------------------------------------

LocalTime LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

double SecondsSinceMidnight() {
  const LocalTime t = LocalTimeNow();
  return t.hour * 3600.0 + t.minute * 60.0 + t.second;
}

}  // namespace zoks

#endif  // _WIN32
