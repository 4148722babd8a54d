// The player's files on the operating system: folders held open, files read whole without
// waiting on them, and saves that are atomic, durable and locked against other games saving the
// same file at once. The rest of the game reaches files only through these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace zoks {

// A folder held open for as long as any copy of it lives. Every file in it is reached through
// the open folder, never by a path spelled from its name, so a folder whose full path is longer
// than the system takes in one name still works, and a folder renamed while the game runs keeps
// receiving its files. A default Folder is the working folder as it is at each call: names are
// taken as given, absolute or relative to it.
class Folder {
 public:
  Folder() = default;

  // Opens the folder at `path` (absolute, or relative to the working folder). `shown` is how
  // messages name the folder (its full path); empty: `path`. Gives nothing, with one line that
  // names the folder and the reason in `why`, when it is missing or not a folder.
  static std::optional<Folder> Open(const std::string& path, std::string& why,
                                    const std::string& shown = {});
  // Opens the folder `name` in this one (a relative name, several parts allowed) or anywhere
  // (an absolute name).
  std::optional<Folder> OpenFolder(const std::string& name, std::string& why) const;

  // How messages name this folder, and a file `name` in it (absolute names as they are).
  const std::string& Shown() const { return shown_; }
  std::string Shown(std::string_view name) const;
  // Whether this is a folder held open (false: the working folder at each call).
  bool IsHeld() const { return handle_ != nullptr; }

  // What the system keeps for an open folder (a descriptor, or a path on a system that has no
  // descriptors for folders); each implementation defines it.
  struct Handle;
  const Handle* handle() const { return handle_.get(); }

 private:
  std::shared_ptr<Handle> handle_;
  std::string shown_;
};

// One of the player's files: a name in a folder. The name may hold several parts ("a/b");
// absolute names ignore the folder.
struct FilePlace {
  FilePlace() = default;
  // A name as given: absolute, or relative to the working folder at each call.
  FilePlace(std::string path) : name(std::move(path)) {}  // NOLINT: a path is a place
  FilePlace(const char* path) : name(path) {}             // NOLINT
  FilePlace(Folder in, std::string file) : folder(std::move(in)), name(std::move(file)) {}

  Folder folder;
  std::string name;
  // How messages name the file: its full path.
  std::string Shown() const { return folder.Shown(name); }
};

// --- Reading ------------------------------------------------------------------------------------

struct ReadForm {
  // At most this many bytes are read; a longer file gives its start and `cut`.
  size_t maxBytes = size_t{1} << 20;
  // A missing file is made, empty (mode 0666 less the umask), and reads as empty.
  bool createWhenMissing = false;
  // A FIFO is read too (a key script piped in on purpose). The open still does not wait; the
  // read waits for the writer, and a signal that asks the run to end stops the wait.
  bool acceptFifo = false;
};

enum class Got {
  Bytes,    // the file was read (`bytes`, maybe `cut`)
  Missing,  // there is no such file (nor a dangling link's target)
  Refused,  // it could not be read, or is not a regular file: `why` says which and names it
};

struct FileBytes {
  Got got = Got::Missing;
  std::string bytes;   // the file's bytes, any byte values
  bool cut = false;    // the file is longer than maxBytes; `bytes` holds its start
  std::string why;     // for Refused: one line naming the file and the reason
  std::string reason;  // for Refused: the reason alone ("not a regular file", the system's)
};

// Reads a file whole without ever waiting on it: the open does not block (a FIFO, a device in
// the file's place), and anything but a regular file (a FIFO, a folder, a device, a socket) is
// refused with a reason that names it. Links are followed as FollowLinks follows them.
FileBytes ReadWholeFile(const FilePlace& file, const ReadForm& form = {});

// Follows `file` through symbolic links to the file it names. A link is followed only when the
// player (the effective user) or root owns it; any other could have been planted in a shared
// folder to make the game write into one of the player's own files. Gives false and the reason
// in `why` for a refused link or a loop. A name that is no link, or names nothing, is itself.
bool FollowLinks(const FilePlace& file, FilePlace& resolved, std::string& why);

// --- Saving -------------------------------------------------------------------------------------

struct SaveForm {
  // 0: the caller gives the whole file. N > 0: the caller owns the file's first N bytes (the
  // score table) and gets and gives exactly N; the bytes after them stay as they are (copied
  // into the new file up to kCopyTailLimit, above that the head is written in place).
  size_t headBytes = 0;
  // Keep the file as it was before the game first replaced it as NAME.old (see below).
  bool keepBackup = false;
  // Where the folder takes no new file (no room, no right, a sticky folder, an owner the new
  // file could not have, several names, an ACL the new file could not carry), write the head in
  // place instead of failing. Only with headBytes > 0.
  bool inPlaceWhenStuck = false;
  // Refuse to write a file with several names that only the player may write, in a folder other
  // users may write: someone else could have put that name beside one of the player's files.
  bool refuseForeignHardLinks = true;
  // A whole file longer than this reads as what it is not: the update is refused.
  size_t maxBytes = size_t{1} << 20;
  // How long a save waits for another game saving the same file.
  double lockSeconds = 5;
  // A temporary file of this file's is removed once it is this old (only a killed save leaves
  // one; every save makes its own under the lock). 0: whatever its age.
  double staleSeconds = 60;
};

// A file larger than this, saved with a head, has its head written in place: its tail is not the
// game's own, so copying it would only cost time and room and fill a sparse tail's holes.
inline constexpr int64_t kCopyTailLimit = 4096;

// What the save's caller makes of the file as it is now. `now` is the whole file (headBytes 0;
// a missing file is empty) or its first headBytes bytes (missing bytes are 0). Gives the new
// text (exactly headBytes bytes with a head), or nothing to leave the file as it is.
using FileChange = std::function<std::optional<std::string>(const std::string& now)>;

// Saves a file by changing what it holds under its lock, so that two games changing it at once
// both take effect, one after the other:
//  1. Follows the player's own links (FollowLinks): the file saved is the link's target.
//  2. Locks the file (creating it empty if missing) and reads what it holds now.
//  3. Calls `change` with that and writes what it gives into a new file beside the old one,
//     with the old file's mode, owner, group and extended attributes (an ACL), flushed to the
//     disk, renamed over the old one, and the folder flushed: at every moment the name holds the
//     whole old file or the whole new one, also after a crash or a kill. End signals (Ctrl+C,
//     SIGTERM, SIGHUP) wait while the new file exists, and a temporary file a killed save left
//     is removed by the next save.
//  4. With keepBackup: NAME.old keeps the file as the player last left it. It is made when there
//     is none, and made again only when the file was changed by something else than the game's
//     own saves since the last one (a hand edit); a second save of the game alone leaves it as
//     it is, so the hand-written original survives any number of runs. (The game marks the
//     backup with the time of its last save; a file with another time was edited.)
// Gives true when saved (or when `change` gave nothing); otherwise false with one line that
// names the file and what failed in `why`, and the file is as it was.
bool UpdateFile(const FilePlace& file, const FileChange& change, std::string& why,
                const SaveForm& form = {});

// Saves `bytes` as the whole file (UpdateFile with a change that ignores what was there).
bool SaveFile(const FilePlace& file, std::string_view bytes, std::string& why,
              const SaveForm& form = {});

// Makes the file with `bytes` in it (mode 0666 less the umask) unless there is one by that name
// already, also one another run has just made: then `made` is false and it is left as it is.
// The file is whole from the moment it has its name. False with the reason in `why`.
bool MakeFileOnce(const FilePlace& file, std::string_view bytes, bool& made, std::string& why);

// Whether a save into `file` could go ahead: its links, the rule on files with several names,
// the right to write it. Gives false and the reason in `why` when not.
bool FileTakesSaves(const FilePlace& file, std::string& why);

// A file written a piece at a time over a run (a recording): it grows under a temporary name
// beside its place and takes the place's name only with Commit, atomically, so a run that
// fails or is killed leaves a file that was there as it was. Destroying it uncommitted removes
// the temporary file.
class PendingFile {
 public:
  PendingFile();
  ~PendingFile();
  PendingFile(PendingFile&&) noexcept;
  PendingFile& operator=(PendingFile&&) noexcept;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Makes the temporary file for `file`. False with the reason in `why`.
  bool Open(const FilePlace& file, std::string& why);
  bool IsOpen() const;
  // Appends bytes; false (and stays false) once a write failed.
  bool Write(std::string_view bytes);
  // Flushes the file to the disk and renames it to its place (following the player's link).
  // False with the reason; the temporary file is then removed and the old file stays.
  bool Commit(std::string& why);

  struct State;

 private:
  std::unique_ptr<State> state_;
};

// Writes `bytes` as the whole file, atomically (a PendingFile). With `acceptFifo` a FIFO in its
// place (given on purpose: a sound piped to a player) is written instead: the write waits for a
// reader, and a signal that asks the run to end stops the wait. False with the reason.
bool WriteWholeFile(const FilePlace& file, std::string_view bytes, std::string& why,
                    bool acceptFifo = false);

// --- Folders and places -------------------------------------------------------------------------

// Reads one environment variable; std::getenv for the program, a table of their own for tests.
using GetEnv = std::function<const char*(const char*)>;
const char* SystemEnv(const char* name);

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

// The running program's own file, from the system, else from argv[0].
std::filesystem::path ProgramPath(const char* argv0);

// A path from the program's own text of it, which is UTF-8 on every system. (On Windows a path
// made straight from a std::string reads its bytes in the ANSI code page, while path::string()
// gives UTF-8: the two do not meet for a name beyond ASCII, a player called Zoë say.)
inline std::filesystem::path Utf8Path(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// Opens a file named in UTF-8 for writing bytes (fopen's "wb"); null with errno on failure.
inline std::FILE* OpenForWriting(const std::string& path) {
#ifdef _WIN32
  return _wfopen(Utf8Path(path).c_str(), L"wb");
#else
  return std::fopen(path.c_str(), "wb");
#endif
}

// What a folder entry is, without following a link in its place.
enum class EntryKind { Missing, File, Folder, Link, Fifo, Other };
EntryKind KindOf(const FilePlace& file);

// --- The time of day ----------------------------------------------------------------------------

struct LocalTime {
  int year = 0, month = 0, day = 0;  // month 1..12, day 1..31
  int hour = 0, minute = 0, second = 0;
};
// The local date and time of day now.
LocalTime LocalTimeNow();
// The seconds since local midnight now (whole seconds).
double SecondsSinceMidnight();

}  // namespace zoks
