// The player's files on Windows: UTF-16 paths (drive letters, UNC shares, long paths), binary
// reads and writes through the file handles themselves, a save locked with LockFileEx and put in
// place by MoveFileExW (or ReplaceFileW where the old file is held open), flushed to the disk,
// the player's folder in %APPDATA%, and the time of day from the system's local clock.
#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// after windows.h
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "platform/PlayerFiles.h"
#include "platform/Signals.h"

// Error codes of newer systems than the headers here know.
#ifndef ERROR_DISK_QUOTA_EXCEEDED
#define ERROR_DISK_QUOTA_EXCEEDED 1295L
#endif
#ifndef ERROR_DIRECTORY_NOT_SUPPORTED
#define ERROR_DIRECTORY_NOT_SUPPORTED 336L
#endif

namespace zoks {

namespace fs = std::filesystem;

// An open folder is kept as its full path: the calls below take whole paths.
struct Folder::Handle {
  std::wstring path;  // full, with backslashes, without a trailing one (except a root's)
};

namespace {

constexpr int kMaxLinkHops = 8;
constexpr const wchar_t* kTempInfix = L".tmp-";
constexpr size_t kTempRandomChars = 6;
constexpr const wchar_t* kBackupSuffix = L".old";

// --- Text and paths ------------------------------------------------------------------------------

// The program's strings are UTF-8; a string that is not (bytes from the system's ANSI code
// page) is taken in that code page instead.
std::wstring Wide(std::string_view text) {
  if (text.empty()) return {};
  for (const UINT page : {static_cast<UINT>(CP_UTF8), static_cast<UINT>(CP_ACP)}) {
    const DWORD flags = page == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0;
    const int n =
        MultiByteToWideChar(page, flags, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0) continue;
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(page, flags, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
  }
  return std::wstring(text.begin(), text.end());
}

std::string Utf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                    0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string text(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), n,
                      nullptr, nullptr);
  return text;
}

// The system's words for an error code, without the full stop and line end it ends them with.
std::string Reason(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPWSTR>(&text), 0,
      nullptr);
  std::wstring words = n && text ? std::wstring(text, n) : std::wstring();
  if (text) LocalFree(text);
  while (!words.empty() && (words.back() == L'\r' || words.back() == L'\n' ||
                            words.back() == L'.' || words.back() == L' '))
    words.pop_back();
  if (words.empty()) return "system error " + std::to_string(error);
  return Utf8(words);
}

bool IsSeparator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

bool IsDriveLetter(wchar_t c) {
  return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// A name that does not depend on a folder: "C:\...", "\\server\share\...", "\\?\..." (and
// "\..." on the current drive, and "C:..." on a drive's own current folder, which the system
// resolves).
bool IsRooted(std::wstring_view name) {
  if (!name.empty() && IsSeparator(name[0])) return true;
  return name.size() >= 2 && IsDriveLetter(name[0]) && name[1] == L':';
}

bool IsRooted(std::string_view name) {
  if (!name.empty() && (name[0] == '/' || name[0] == '\\')) return true;
  return name.size() >= 2 && IsDriveLetter(static_cast<wchar_t>(name[0])) && name[1] == ':';
}

// The full path the system makes of `path` (forward slashes turned, "." and ".." gone), or the
// path itself when it cannot.
std::wstring FullOf(const std::wstring& path) {
  if (path.empty()) return path;
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n =
        GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0) return path;
    if (n < full.size()) {
      full.resize(n);
      return full;
    }
    full.resize(n);
  }
}

// How many characters of a full path are its root, which is never made or walked into: "C:\",
// "\\server\share\", "\\?\C:\", "\\?\UNC\server\share\", "\\.\device\".
size_t RootLength(std::wstring_view full) {
  auto afterParts = [&](size_t from, int parts) {
    size_t at = from;
    for (int i = 0; i < parts; ++i) {
      while (at < full.size() && !IsSeparator(full[at])) ++at;
      if (at < full.size()) ++at;
    }
    return at;
  };
  if (full.starts_with(L"\\\\?\\UNC\\") || full.starts_with(L"\\\\?\\unc\\"))
    return afterParts(8, 2);
  if (full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\")) {
    if (full.size() >= 6 && IsDriveLetter(full[4]) && full[5] == L':')
      return std::min(full.size(), size_t{7});
    return afterParts(4, 1);
  }
  if (full.size() >= 2 && IsSeparator(full[0]) && IsSeparator(full[1])) return afterParts(2, 2);
  if (full.size() >= 2 && IsDriveLetter(full[0]) && full[1] == L':')
    return full.size() >= 3 && IsSeparator(full[2]) ? 3 : 2;
  return IsSeparator(full[0]) ? 1 : 0;
}

// The form of a full path that the file calls take at any length: past MAX_PATH a plain path is
// refused unless it is spelled "\\?\C:\..." or "\\?\UNC\server\share\...".
std::wstring ForCalls(const std::wstring& full) {
  if (full.size() < 240 || full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\"))
    return full;
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  if (full.size() >= 3 && IsDriveLetter(full[0]) && full[1] == L':') return L"\\\\?\\" + full;
  return full;
}

// A place as one full path.
std::wstring PathOf(const FilePlace& file) {
  const std::wstring name = Wide(file.name);
  if (IsRooted(name) || !file.folder.handle()) return FullOf(name);
  std::wstring path = file.folder.handle()->path;
  if (!path.empty() && !IsSeparator(path.back())) path += L'\\';
  return FullOf(path + name);
}

std::wstring ParentOf(const std::wstring& full) {
  const size_t root = RootLength(full);
  size_t slash = full.find_last_of(L"\\/");
  if (slash == std::wstring::npos || slash < root) return full.substr(0, root);
  return full.substr(0, std::max(slash, root));
}

std::wstring BaseOf(const std::wstring& full) {
  const size_t slash = full.find_last_of(L"\\/");
  return slash == std::wstring::npos ? full : full.substr(slash + 1);
}

std::string Shown(const std::wstring& full) {
  return Utf8(full);
}

// --- Handles -------------------------------------------------------------------------------------

// A file handle closed when it goes.
class File {
 public:
  File() = default;
  explicit File(HANDLE h) : h_(h) {}
  ~File() { Reset(); }
  File(File&& other) noexcept : h_(std::exchange(other.h_, INVALID_HANDLE_VALUE)) {}
  File& operator=(File&& other) noexcept {
    if (this != &other) {
      Reset();
      h_ = std::exchange(other.h_, INVALID_HANDLE_VALUE);
    }
    return *this;
  }
  HANDLE get() const { return h_; }
  bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
  void Reset(HANDLE h = INVALID_HANDLE_VALUE) {
    if (ok()) CloseHandle(h_);
    h_ = h;
  }
  // Closes it and gives whether the system took the close (errors in GetLastError).
  bool Close() { return CloseHandle(std::exchange(h_, INVALID_HANDLE_VALUE)) != 0; }

 private:
  HANDLE h_ = INVALID_HANDLE_VALUE;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE OpenPath(const std::wstring& full, DWORD access, DWORD share, DWORD disposition,
                DWORD flags = FILE_ATTRIBUTE_NORMAL) {
  return CreateFileW(ForCalls(full).c_str(), access, share, nullptr, disposition, flags, nullptr);
}

bool Missing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// What the system keeps of a folder entry without following a link in its place; false when
// there is none.
bool AttributesOf(const std::wstring& full, WIN32_FILE_ATTRIBUTE_DATA& data) {
  return GetFileAttributesExW(ForCalls(full).c_str(), GetFileExInfoStandard, &data) != 0;
}

bool IsLink(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// The identity of an open file: its volume and its index there. Two handles with the same
// identity are the same file, whatever names lead to it (stat and fstat do not agree on this
// through the C library here: the volume and the index come only from the handle).
struct Identity {
  DWORD volume = 0, high = 0, low = 0;
  bool operator==(const Identity&) const = default;
};

bool IdentityOf(HANDLE h, Identity& id, BY_HANDLE_FILE_INFORMATION* info = nullptr) {
  BY_HANDLE_FILE_INFORMATION got{};
  if (!GetFileInformationByHandle(h, &got)) return false;
  id = {got.dwVolumeSerialNumber, got.nFileIndexHigh, got.nFileIndexLow};
  if (info) *info = got;
  return true;
}

// Reads up to `count` bytes at `at` (as pread does: the handle's own position does not matter).
bool ReadAt(HANDLE h, char* data, size_t count, uint64_t at, size_t& done) {
  done = 0;
  while (done < count) {
    OVERLAPPED where{};
    const uint64_t offset = at + done;
    where.Offset = static_cast<DWORD>(offset);
    where.OffsetHigh = static_cast<DWORD>(offset >> 32);
    const DWORD want = static_cast<DWORD>(std::min<size_t>(count - done, 1 << 20));
    DWORD n = 0;
    if (!ReadFile(h, data + done, want, &n, &where)) {
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      return false;
    }
    if (n == 0) break;
    done += n;
  }
  return true;
}

bool WriteAt(HANDLE h, const char* data, size_t count, uint64_t at) {
  while (count > 0) {
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    const DWORD want = static_cast<DWORD>(std::min<size_t>(count, 1 << 20));
    DWORD n = 0;
    if (!WriteFile(h, data, want, &n, &where)) return false;
    if (n == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    data += n;
    at += n;
    count -= n;
  }
  return true;
}

bool ReadOpenFile(HANDLE h, size_t maxBytes, std::string& bytes, bool& cut) {
  bytes.clear();
  cut = false;
  std::vector<char> block(64 * 1024);
  uint64_t at = 0;
  for (;;) {
    const size_t want = std::min(block.size(), maxBytes + 1 - bytes.size());
    size_t n = 0;
    if (!ReadAt(h, block.data(), want, at, n)) return false;
    if (n == 0) break;
    bytes.append(block.data(), n);
    at += n;
    if (bytes.size() > maxBytes) {
      bytes.resize(maxBytes);
      cut = true;
      break;
    }
  }
  return true;
}

// Reads a pipe given on purpose until its writer closes it, looking now and then whether the run
// has been asked to end.
bool ReadPipe(HANDLE h, size_t maxBytes, std::string& bytes, bool& cut) {
  bytes.clear();
  cut = false;
  char block[4096];
  for (;;) {
    if (QuitSignalled()) {
      SetLastError(ERROR_OPERATION_ABORTED);
      return false;
    }
    DWORD ready = 0;
    if (!PeekNamedPipe(h, nullptr, 0, nullptr, &ready, nullptr)) {
      return GetLastError() == ERROR_BROKEN_PIPE;  // the writer is done
    }
    if (ready == 0) {
      Sleep(20);
      continue;
    }
    DWORD n = 0;
    if (!ReadFile(h, block, std::min<DWORD>(ready, sizeof block), &n, nullptr))
      return GetLastError() == ERROR_BROKEN_PIPE;
    bytes.append(block, n);
    if (bytes.size() > maxBytes) {
      bytes.resize(maxBytes);
      cut = true;
      return true;
    }
  }
}

// --- Temporary files -----------------------------------------------------------------------------

std::wstring TempName(const std::wstring& full) {
  static constexpr wchar_t kChars[] =
      L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static thread_local std::mt19937_64 random{std::random_device{}() ^
                                             static_cast<uint64_t>(GetCurrentProcessId()) << 32};
  std::wstring name = full + kTempInfix;
  for (size_t i = 0; i < kTempRandomChars; ++i) name += kChars[random() % (std::size(kChars) - 1)];
  return name;
}

// A new file beside `full` that only this save writes, removed unless it was moved into place.
class TempFile {
 public:
  ~TempFile() { Discard(); }
  bool Make(const std::wstring& full) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      name_ = TempName(full);
      h_.Reset(OpenPath(name_, GENERIC_READ | GENERIC_WRITE | DELETE,
                        FILE_SHARE_READ | FILE_SHARE_DELETE, CREATE_NEW));
      if (h_.ok()) return true;
      if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    name_.clear();
    return false;
  }
  HANDLE get() const { return h_.get(); }
  const std::wstring& name() const { return name_; }
  bool Close() { return h_.Close(); }
  void Discard() {
    const DWORD error = GetLastError();  // what went wrong stays what the caller reads
    h_.Reset();
    if (!name_.empty()) DeleteFileW(ForCalls(name_).c_str());
    name_.clear();
    SetLastError(error);
  }
  // Puts the closed file in the place of `full`, replacing what is there, the move itself
  // written through to the disk. Where the old file is held open (by this save's lock, or by
  // another program that lets it be deleted) the move is refused, and ReplaceFileW, which moves
  // the open file aside first, does it.
  bool MoveOver(const std::wstring& full) {
    const std::wstring from = ForCalls(name_), to = ForCalls(full);
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      name_.clear();
      return true;
    }
    const DWORD first = GetLastError();
    if (first != ERROR_ACCESS_DENIED && first != ERROR_SHARING_VIOLATION) return false;
    // Held open by a program that does not let it be deleted: ReplaceFileW cannot move it aside
    // either, and is not asked to (it would leave a file of its own behind).
    File deletable(OpenPath(full, DELETE, kShareAll, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT));
    if (!deletable.ok()) {
      SetLastError(GetLastError() == ERROR_SHARING_VIOLATION ? ERROR_SHARING_VIOLATION : first);
      return false;
    }
    deletable.Reset();
    if (!ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                      nullptr)) {
      SetLastError(first);
      return false;
    }
    name_.clear();
    return true;
  }
  // Gives the closed file the name `full` only when nothing has that name.
  bool MoveToNew(const std::wstring& full) {
    if (!MoveFileExW(ForCalls(name_).c_str(), ForCalls(full).c_str(), MOVEFILE_WRITE_THROUGH))
      return false;
    name_.clear();
    return true;
  }

 private:
  File h_;
  std::wstring name_;
};

bool NoRoom(DWORD error) {
  return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL ||
         error == ERROR_DISK_QUOTA_EXCEEDED;
}

bool Refused(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT ||
         error == ERROR_SHARING_VIOLATION;
}

// 100-nanosecond steps since 1601, as file times count.
uint64_t Ticks(const FILETIME& t) {
  return static_cast<uint64_t>(t.dwHighDateTime) << 32 | t.dwLowDateTime;
}

// Removes temporary files of earlier saves that were ended before they could clean up. Called with
// the file locked, so no other game that locks it is writing one.
void RemoveStaleTemporaries(const std::wstring& full, double staleSeconds) {
  const std::wstring folder = ParentOf(full);
  const std::wstring prefix = BaseOf(full) + kTempInfix;
  WIN32_FIND_DATAW found{};
  const std::wstring pattern =
      folder + (folder.empty() || IsSeparator(folder.back()) ? L"" : L"\\") + prefix + L"*";
  HANDLE search = FindFirstFileW(ForCalls(pattern).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  FILETIME nowTime{};
  GetSystemTimeAsFileTime(&nowTime);
  const uint64_t now = Ticks(nowTime);
  do {
    const std::wstring name = found.cFileName;
    if (name.size() != prefix.size() + kTempRandomChars ||
        (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
      continue;
    const uint64_t written = Ticks(found.ftLastWriteTime);
    if (staleSeconds > 0 && now > written && (now - written) / 1e7 < staleSeconds) continue;
    if (staleSeconds > 0 && now <= written) continue;
    std::wstring path = folder;
    if (!path.empty() && !IsSeparator(path.back())) path += L'\\';
    DeleteFileW(ForCalls(path + name).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// --- The lock ------------------------------------------------------------------------------------

// A save's lock is a lock on a file of its own beside the saved one, NAME.lock (hidden, made on
// the first save and left there): Windows does not move a new file over one that is held open,
// and the saved file would be held open by its lock. Every save of the file takes this lock
// first, so the file read under it is the one the last save left.
constexpr const wchar_t* kLockSuffix = L".lock";

// Holds the lock for as long as it lives, and what the saved file was when it was taken: its
// identity, attributes and size, and a handle to read it through until CloseFile.
class LockedFile {
 public:
  HANDLE get() const { return file_.get(); }
  const BY_HANDLE_FILE_INFORMATION& info() const { return info_; }
  const Identity& id() const { return id_; }
  // Whether the file was missing when the lock was taken (nothing to read, nothing to keep).
  bool made() const { return missing_; }
  uint64_t size() const {
    return static_cast<uint64_t>(info_.nFileSizeHigh) << 32 | info_.nFileSizeLow;
  }
  // Lets go of the saved file itself (the lock stays): the new file can then take its place.
  void CloseFile() { file_.Reset(); }

  bool Lock(const std::wstring& full, const std::string& shown, double seconds, std::string& why) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::microseconds(static_cast<int64_t>(seconds * 1e6));
    for (;;) {
      lock_.Reset(OpenPath(full + kLockSuffix, GENERIC_READ | GENERIC_WRITE, kShareAll, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT));
      if (!lock_.ok()) {
        const DWORD error = GetLastError();
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) {
          why = "locking " + shown + ": " + Reason(error);
          return false;
        }
      } else {
        OVERLAPPED where{};
        if (LockFileEx(lock_.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                       &where))
          return Look(full, shown, why);
        if (GetLastError() != ERROR_LOCK_VIOLATION && GetLastError() != ERROR_IO_PENDING) {
          why = "locking " + shown + ": " + Reason(GetLastError());
          return false;
        }
      }
      lock_.Reset();
      if (std::chrono::steady_clock::now() >= deadline) {
        why = shown + " is being saved by another game and stayed locked for " +
              std::to_string(static_cast<int>(seconds)) + " s";
        return false;
      }
      Sleep(10);
    }
  }

 private:
  // Opens the saved file for reading, under the lock: missing is fine, anything but a file on a
  // disk is refused. Another program holding it without sharing may let go in a moment.
  bool Look(const std::wstring& full, const std::string& shown, std::string& why) {
    for (int attempt = 0;; ++attempt) {
      file_.Reset(OpenPath(full, GENERIC_READ, kShareAll, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT));
      if (file_.ok()) break;
      const DWORD error = GetLastError();
      if (Missing(error)) {
        missing_ = true;
        return true;
      }
      WIN32_FILE_ATTRIBUTE_DATA data{};
      if (error == ERROR_ACCESS_DENIED && AttributesOf(full, data) &&
          (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        why = "replacing " + shown + ": " + Reason(ERROR_DIRECTORY_NOT_SUPPORTED);
        return false;
      }
      if (error != ERROR_SHARING_VIOLATION || attempt == 50) {
        why = "opening " + shown + ": " + Reason(error);
        return false;
      }
      Sleep(20);
    }
    if (!IdentityOf(file_.get(), id_, &info_)) {
      why = "examining " + shown + ": " + Reason(GetLastError());
      return false;
    }
    if (GetFileType(file_.get()) != FILE_TYPE_DISK ||
        (info_.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
      why = "replacing " + shown + ": not a regular file";
      return false;
    }
    return true;
  }

  File lock_, file_;
  BY_HANDLE_FILE_INFORMATION info_{};
  Identity id_;
  bool missing_ = false;
};

// Writes the head over the start of the locked file and flushes it to the disk.
bool WriteInPlace(const std::wstring& full, const std::string& shown, const LockedFile& locked,
                  const std::string& head, std::string& why) {
  // A file that was missing is made here; one that was there must be the one read.
  File h(OpenPath(full, GENERIC_WRITE, kShareAll, locked.made() ? CREATE_NEW : OPEN_EXISTING,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT));
  if (!h.ok()) {
    why = (locked.made() ? "creating " : "writing ") + shown + ": " + Reason(GetLastError());
    return false;
  }
  Identity id;
  if (!locked.made() && (!IdentityOf(h.get(), id) || !(id == locked.id()))) {
    why = shown + " changed while it was being saved";
    return false;
  }
  if (!WriteAt(h.get(), head.data(), head.size(), 0) || !FlushFileBuffers(h.get())) {
    why = "writing " + shown + ": " + Reason(GetLastError());
    return false;
  }
  if (!h.Close()) {
    why = "closing " + shown + ": " + Reason(GetLastError());
    return false;
  }
  return true;
}

enum class Replaced { Done, Failed, InPlaceInstead };

// Writes what `fill` puts into a new file beside the old one, with the old file's attributes
// (hidden, not indexed), flushed to the disk, and moves it over the old one: at every moment the
// name holds a whole file, the old one or the new. Where the folder or the disk does not allow
// that, nothing is changed and the caller may write in place.
Replaced Replace(const std::wstring& full, const std::string& shown, LockedFile& locked,
                 const std::function<bool(HANDLE, std::string&)>& fill, std::string& why) {
  const HeldSignals held;  // the temporary file never outlives the save
  TempFile temp;
  if (!temp.Make(full)) {
    const DWORD error = GetLastError();
    why = "creating a new file beside " + shown + ": " + Reason(error);
    return Refused(error) || NoRoom(error) ? Replaced::InPlaceInstead : Replaced::Failed;
  }
  const std::string tempShown = Shown(temp.name());
  auto giveUp = [&](DWORD error, const std::string& what) {
    why = what + " " + tempShown + ": " + Reason(error);
    temp.Discard();
    return NoRoom(error) || Refused(error) ? Replaced::InPlaceInstead : Replaced::Failed;
  };
  std::string fillWhy;
  if (!fill(temp.get(), fillWhy)) {
    const DWORD error = GetLastError();
    if (!fillWhy.empty()) {
      why = fillWhy;
      temp.Discard();
      return Replaced::Failed;
    }
    return giveUp(error, "writing");
  }
  if (!FlushFileBuffers(temp.get())) return giveUp(GetLastError(), "writing");
  if (!temp.Close()) return giveUp(GetLastError(), "closing");
  const DWORD kept =
      locked.info().dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
  if (!locked.made() && kept) SetFileAttributesW(ForCalls(temp.name()).c_str(), kept);
  locked.CloseFile();
  // Another game looking at the file while it waits for the lock, an indexer or a virus scanner
  // may hold it a moment: tries for a second.
  for (int attempt = 0;; ++attempt) {
    if (temp.MoveOver(full)) return Replaced::Done;
    const DWORD error = GetLastError();
    if ((error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED) && attempt < 50) {
      Sleep(20);
      continue;
    }
    why = "renaming " + tempShown + " to " + shown + ": " + Reason(error);
    temp.Discard();
    return Refused(error) ? Replaced::InPlaceInstead : Replaced::Failed;
  }
}

// Keeps the file as the player last left it beside it as NAME.old: copied from `now`, with the
// file's time, when there is no backup yet or the file's time is not the backup's.
bool KeepBackup(const std::wstring& full, const std::string& shown, const LockedFile& locked,
                const std::string& now, std::string& why) {
  if (locked.made()) return true;
  const std::wstring backup = full + kBackupSuffix;
  WIN32_FILE_ATTRIBUTE_DATA kept{};
  if (AttributesOf(backup, kept) &&
      Ticks(kept.ftLastWriteTime) == Ticks(locked.info().ftLastWriteTime))
    return true;
  const HeldSignals held;
  TempFile temp;
  const FILETIME written = locked.info().ftLastWriteTime;
  if (!temp.Make(full) || !WriteAt(temp.get(), now.data(), now.size(), 0) ||
      !SetFileTime(temp.get(), nullptr, nullptr, &written) || !FlushFileBuffers(temp.get()) ||
      !temp.Close() || !temp.MoveOver(backup)) {
    why = "keeping " + shown + ".old: " + Reason(GetLastError());
    return false;
  }
  return true;
}

// Gives the backup the new file's time: the game's own save, not a change to keep next time.
void MarkBackup(const std::wstring& full) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!AttributesOf(full, data)) return;
  File backup(OpenPath(full + kBackupSuffix, FILE_WRITE_ATTRIBUTES, kShareAll, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT));
  if (backup.ok()) SetFileTime(backup.get(), nullptr, nullptr, &data.ftLastWriteTime);
}

// Whether the player may write the file: not marked read-only, and opened for writing.
bool Writable(const std::wstring& full, DWORD& error) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (AttributesOf(full, data) && (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY)) {
    error = ERROR_ACCESS_DENIED;
    return false;
  }
  File h(OpenPath(full, GENERIC_WRITE, kShareAll, OPEN_EXISTING,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT));
  if (h.ok() || GetLastError() == ERROR_SHARING_VIOLATION) return true;
  error = GetLastError();
  return false;
}

}  // namespace

// --- Folder --------------------------------------------------------------------------------------

std::optional<Folder> Folder::Open(const std::string& path, std::string& why,
                                   const std::string& shown) {
  Folder folder;
  folder.shown_ = shown.empty() ? path : shown;
  const std::wstring full = FullOf(Wide(path.empty() ? "." : path));
  const DWORD attributes = GetFileAttributesW(ForCalls(full).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    const DWORD error = attributes == INVALID_FILE_ATTRIBUTES ? GetLastError() : ERROR_DIRECTORY;
    why = "cannot use the folder " + folder.shown_ + ": " + Reason(error);
    return std::nullopt;
  }
  folder.handle_ = std::make_shared<Handle>(Handle{full});
  return folder;
}

std::optional<Folder> Folder::OpenFolder(const std::string& name, std::string& why) const {
  std::optional<Folder> folder = Open(Utf8(PathOf(FilePlace(*this, name))), why, Shown(name));
  return folder;
}

std::string Folder::Shown(std::string_view name) const {
  std::string path;
  if (IsRooted(name) || shown_.empty() || shown_ == ".") {
    path = std::string(name);
  } else {
    path = shown_;
    if (!path.ends_with('\\') && !path.ends_with('/')) path += '\\';
    path.append(name);
  }
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

// --- Reading -------------------------------------------------------------------------------------

bool FollowLinks(const FilePlace& file, FilePlace& resolved, std::string& why) {
  // Making a symbolic link takes a right that Windows gives only to administrators (and in
  // developer mode), so a link in the player's folder is the player's own or an administrator's.
  std::wstring at = PathOf(file);
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    const DWORD attributes = GetFileAttributesW(ForCalls(at).c_str());
    std::error_code ec;
    if (!IsLink(attributes) || !fs::is_symlink(fs::symlink_status(fs::path(at), ec))) {
      resolved = hop == 0 ? file : FilePlace(Folder(), Utf8(at));
      return true;
    }
    const fs::path to = fs::read_symlink(fs::path(at), ec);
    if (ec) {
      why = "following the link " + Shown(at) + ": " + ec.message();
      return false;
    }
    const std::wstring target = to.native();
    at = IsRooted(target) ? FullOf(target) : FullOf(ParentOf(at) + L"\\" + target);
  }
  why = "following the link " + file.Shown() + ": " + Reason(ERROR_CANT_RESOLVE_FILENAME);
  return false;
}

FileBytes ReadWholeFile(const FilePlace& file, const ReadForm& form) {
  FileBytes out;
  FilePlace target;
  if (!FollowLinks(file, target, out.why)) {
    out.got = Got::Refused;
    return out;
  }
  const std::string shown = file.Shown();
  const std::wstring full = PathOf(target);
  auto refuse = [&](const std::string& reason) {
    out.got = Got::Refused;
    out.why = "cannot read " + shown + ": " + reason;
    out.bytes.clear();
    return out;
  };
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (AttributesOf(full, data) && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return refuse(Reason(ERROR_DIRECTORY_NOT_SUPPORTED));
  // Without waiting: a pipe's open returns at once, and what is not a file on a disk (a pipe, a
  // device such as CON or NUL) is told by the handle before anything is read.
  File h(OpenPath(full, GENERIC_READ, kShareAll, OPEN_EXISTING));
  if (!h.ok()) {
    const DWORD error = GetLastError();
    if (!Missing(error)) {
      out.got = Got::Refused;
      out.why = "cannot open " + shown + ": " + Reason(error);
      return out;
    }
    if (!form.createWhenMissing || error == ERROR_PATH_NOT_FOUND) {
      out.got = Got::Missing;
      return out;
    }
    File made(OpenPath(full, GENERIC_WRITE, kShareAll, CREATE_NEW));
    if (!made.ok() || !made.Close()) {
      out.got = Got::Refused;
      out.why = "cannot create " + shown + ": " + Reason(GetLastError());
      return out;
    }
    out.got = Got::Bytes;
    return out;
  }
  const DWORD type = GetFileType(h.get());
  bool read = false;
  if (type == FILE_TYPE_DISK) {
    read = ReadOpenFile(h.get(), form.maxBytes, out.bytes, out.cut);
  } else if (type == FILE_TYPE_PIPE && form.acceptFifo) {
    read = ReadPipe(h.get(), form.maxBytes, out.bytes, out.cut);
  } else {
    return refuse("not a regular file");
  }
  if (!read) return refuse(Reason(GetLastError()));
  out.got = Got::Bytes;
  return out;
}

EntryKind KindOf(const FilePlace& file) {
  const DWORD attributes = GetFileAttributesW(ForCalls(PathOf(file)).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return EntryKind::Missing;
  if (IsLink(attributes)) return EntryKind::Link;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EntryKind::Folder;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return EntryKind::Other;
  return EntryKind::File;
}

// --- Saving --------------------------------------------------------------------------------------

bool FileTakesSaves(const FilePlace& file, std::string& why) {
  FilePlace target;
  if (!FollowLinks(file, target, why)) return false;
  const std::wstring full = PathOf(target);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!AttributesOf(full, data)) {
    why = file.Shown() + ": " + Reason(GetLastError());
    return false;
  }
  DWORD error = 0;
  if (!Writable(full, error)) {
    why = file.Shown() + " is not writable (" + Reason(error) + ")";
    return false;
  }
  return true;
}

bool UpdateFile(const FilePlace& file, const FileChange& change, std::string& why,
                const SaveForm& form) {
  FilePlace target;
  if (!FollowLinks(file, target, why)) return false;
  const std::wstring full = PathOf(target);
  const std::string shown = target.Shown();
  LockedFile locked;
  if (!locked.Lock(full, shown, form.lockSeconds, why)) return false;
  // A file the player has made read-only stays as it is.
  DWORD error = 0;
  if (!locked.made() && !Writable(full, error)) {
    why = "writing " + file.Shown() + ": " + Reason(error);
    return false;
  }
  const bool head = form.headBytes > 0;
  std::string now;
  if (head) {
    now.assign(form.headBytes, '\0');
    size_t n = 0;
    if (!locked.made() && !ReadAt(locked.get(), now.data(), now.size(), 0, n)) {
      why = "reading " + file.Shown() + ": " + Reason(GetLastError());
      return false;
    }
  } else {
    bool cut = false;
    if (!locked.made() && !ReadOpenFile(locked.get(), form.maxBytes, now, cut)) {
      why = "reading " + file.Shown() + ": " + Reason(GetLastError());
      return false;
    }
    if (cut) {
      why =
          file.Shown() + " is larger than " + std::to_string(form.maxBytes) + " bytes; not written";
      return false;
    }
  }
  const std::optional<std::string> changed = change(now);
  if (!changed) return true;
  if (head && changed->size() != form.headBytes) {
    why = "saving " + file.Shown() + ": the new head is not " + std::to_string(form.headBytes) +
          " bytes";
    return false;
  }
  RemoveStaleTemporaries(full, form.staleSeconds);
  if (form.keepBackup && !KeepBackup(full, shown, locked, now, why)) return false;
  // With a head: a second name of the file would keep the old contents, and a long tail is not
  // the game's own: those take the write in place.
  const bool inPlace = head && form.inPlaceWhenStuck &&
                       (locked.info().nNumberOfLinks > 1 || locked.size() > kCopyTailLimit);
  if (!inPlace) {
    const auto fill = [&](HANDLE h, std::string& fillWhy) {
      if (!WriteAt(h, changed->data(), changed->size(), 0)) return false;
      if (head && locked.size() > form.headBytes) {
        std::vector<char> tail(static_cast<size_t>(locked.size()) - form.headBytes);
        size_t n = 0;
        if (!ReadAt(locked.get(), tail.data(), tail.size(), form.headBytes, n)) {
          fillWhy = "reading " + file.Shown() + ": " + Reason(GetLastError());
          return false;
        }
        if (!WriteAt(h, tail.data(), n, form.headBytes)) return false;
      }
      return true;
    };
    switch (Replace(full, shown, locked, fill, why)) {
      case Replaced::Done:
        if (form.keepBackup) MarkBackup(full);
        return true;
      case Replaced::Failed:
        return false;
      case Replaced::InPlaceInstead:
        if (!head || !form.inPlaceWhenStuck) return false;
        break;
    }
  }
  why.clear();
  return WriteInPlace(full, file.Shown(), locked, *changed, why);
}

bool SaveFile(const FilePlace& file, std::string_view bytes, std::string& why,
              const SaveForm& form) {
  return UpdateFile(
      file, [&](const std::string&) { return std::optional<std::string>(bytes); }, why, form);
}

bool MakeFileOnce(const FilePlace& file, std::string_view bytes, bool& made, std::string& why) {
  made = false;
  const std::wstring full = PathOf(file);
  const HeldSignals held;
  TempFile temp;
  if (!temp.Make(full) || !WriteAt(temp.get(), bytes.data(), bytes.size(), 0) ||
      !FlushFileBuffers(temp.get()) || !temp.Close()) {
    why = Reason(GetLastError());
    return false;
  }
  // A move that may not replace never replaces a file that appeared meanwhile.
  if (!temp.MoveToNew(full)) {
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return true;
    why = Reason(error);
    return false;
  }
  made = true;
  return true;
}

// --- PendingFile ---------------------------------------------------------------------------------

struct PendingFile::State {
  std::wstring full;  // the link's target
  std::string shown;
  TempFile temp;
  uint64_t written = 0;
  bool failed = false;
  DWORD error = 0;
};

PendingFile::PendingFile() = default;
PendingFile::~PendingFile() = default;
PendingFile::PendingFile(PendingFile&&) noexcept = default;
PendingFile& PendingFile::operator=(PendingFile&&) noexcept = default;

bool PendingFile::Open(const FilePlace& file, std::string& why) {
  auto state = std::make_unique<State>();
  state->shown = file.Shown();
  FilePlace target;
  if (!FollowLinks(file, target, why)) return false;
  state->full = PathOf(target);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (AttributesOf(state->full, data) && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    why = "cannot write " + state->shown + ": " + Reason(ERROR_DIRECTORY_NOT_SUPPORTED);
    return false;
  }
  const HeldSignals held;
  if (!state->temp.Make(state->full)) {
    why = "cannot write " + state->shown + ": " + Reason(GetLastError());
    return false;
  }
  state_ = std::move(state);
  return true;
}

bool PendingFile::IsOpen() const {
  return state_ && state_->temp.get() != INVALID_HANDLE_VALUE;
}

bool PendingFile::Write(std::string_view bytes) {
  if (!IsOpen() || state_->failed) return false;
  if (!WriteAt(state_->temp.get(), bytes.data(), bytes.size(), state_->written)) {
    state_->failed = true;
    state_->error = GetLastError();
    return false;
  }
  state_->written += bytes.size();
  return true;
}

bool PendingFile::Commit(std::string& why) {
  if (!IsOpen()) {
    why = "nothing to write";
    return false;
  }
  State& s = *state_;
  const HeldSignals held;
  auto fail = [&](DWORD error) {
    why = "cannot write " + s.shown + ": " + Reason(error);
    s.temp.Discard();
    return false;
  };
  if (s.failed) return fail(s.error ? s.error : ERROR_WRITE_FAULT);
  if (!FlushFileBuffers(s.temp.get())) return fail(GetLastError());
  if (!s.temp.Close()) return fail(GetLastError());
  if (!s.temp.MoveOver(s.full)) return fail(GetLastError());
  return true;
}

// Windows has no FIFOs in folders: every file is written whole, or not at all.
bool WriteWholeFile(const FilePlace& file, std::string_view bytes, std::string& why, bool) {
  PendingFile pending;
  if (!pending.Open(file, why)) return false;
  if (!pending.Write(bytes)) {
    why = "cannot write " + file.Shown();
    return false;
  }
  return pending.Commit(why);
}

// --- Folders and places --------------------------------------------------------------------------

const char* SystemEnv(const char* name) {
  // The environment in UTF-16, given in UTF-8; each variable's text lives until it is asked for
  // again.
  static std::mutex guard;
  static std::map<std::string, std::string> values;
  const std::lock_guard<std::mutex> lock(guard);
  const std::wstring wide = Wide(name);
  const DWORD n = GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
  if (n == 0) return nullptr;
  std::wstring value(n, L'\0');
  const DWORD got = GetEnvironmentVariableW(wide.c_str(), value.data(), n);
  if (got == 0 || got >= n) return nullptr;
  value.resize(got);
  return (values[name] = Utf8(value)).c_str();
}

std::optional<std::filesystem::path> PlayerFolder(XdgBase, std::string& error, const GetEnv& env) {
  // Scores, screenshots and settings together in %APPDATA%\zoks: the roaming folder of the
  // player's profile, which follows the player to other PCs of a domain.
  if (const char* value = env("APPDATA"); value && *value) {
    const std::wstring wide = Wide(value);
    if (RootLength(wide) > 1 && !(wide.size() == 2 && wide[1] == L':'))
      return fs::path(FullOf(wide)) / L"zoks";
  }
  wchar_t* known = nullptr;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &known))) {
    fs::path folder = fs::path(known) / L"zoks";
    CoTaskMemFree(known);
    return folder;
  }
  CoTaskMemFree(known);
  error =
      "APPDATA is not set and Windows names no application data folder, so there is no "
      "folder for the player's files";
  return std::nullopt;
}

bool MakeFolder(const std::filesystem::path& folder, std::string& error) {
  const std::wstring full = FullOf(folder.native());
  // The root (a drive, a share) is never made: the walk starts inside it.
  for (size_t at = RootLength(full); at < full.size();) {
    size_t end = at;
    while (end < full.size() && !IsSeparator(full[end])) ++end;
    const bool empty = end == at;  // two separators in a row, or one at the end
    const std::wstring made = full.substr(0, end);
    at = end + 1;
    if (empty) continue;
    const DWORD attributes = GetFileAttributesW(ForCalls(made).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    if (attributes == INVALID_FILE_ATTRIBUTES && CreateDirectoryW(ForCalls(made).c_str(), nullptr))
      continue;
    DWORD why = attributes != INVALID_FILE_ATTRIBUTES ? ERROR_DIRECTORY : GetLastError();
    // Made meanwhile by another run.
    if (why == ERROR_ALREADY_EXISTS) {
      const DWORD now = GetFileAttributesW(ForCalls(made).c_str());
      if (now != INVALID_FILE_ATTRIBUTES && (now & FILE_ATTRIBUTE_DIRECTORY)) continue;
      why = ERROR_DIRECTORY;
    }
    error = "cannot create the folder " + Shown(made) + ": " + Reason(why);
    return false;
  }
  return true;
}

std::string FullPath(const std::string& path) {
  if (path.empty()) return path;
  return Utf8(FullOf(Wide(path)));
}

std::filesystem::path ProgramPath(const char* argv0) {
  std::wstring self(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    if (n == 0) break;
    if (n < self.size()) {
      self.resize(n);
      return fs::path(self);
    }
    self.resize(self.size() * 2);  // cut short: a longer path than the buffer
  }
  if (!argv0 || !*argv0) return {};
  return fs::path(FullOf(Wide(argv0)));
}

// --- The time of day -----------------------------------------------------------------------------

LocalTime LocalTimeNow() {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

double SecondsSinceMidnight() {
  const LocalTime t = LocalTimeNow();
  return t.hour * 3600.0 + t.minute * 60.0 + t.second;
}

}  // namespace zoks

#endif  // _WIN32
