// Saving the score file in every kind of folder: the merge with another game's save, the lock,
// links, long and sparse files, leftovers of killed saves, files that are not files, and the
// extended attributes (ACLs among them) a replaced file keeps.
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/xattr.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "scores/ScoreSave.h"
#include "tests/scores_fixture.h"

namespace zoks::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A table of five (score, name) records, names filled up with blanks.
ScoreRecords TableOf(const TableEntries& entries) {
  const Bytes bytes = Table(entries);
  ScoreRecords t{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), t.size()), t.begin());
  return t;
}

Bytes BytesOf(const ScoreRecords& t) {
  return Bytes(t.begin(), t.end());
}

ScoreRecords Head(const Bytes& file) {
  ScoreRecords t{};
  std::copy_n(file.begin(), std::min(file.size(), t.size()), t.begin());
  return t;
}

ino_t Inode(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return 0;
  return st.st_ino;
}

const ScoreRecords kRead =
    TableOf({{900, "Anna"}, {700, "Bo"}, {500, "Cleo"}, {300, "Dan"}, {100, "Eve"}});

// Another game saved between this run's start and its save: what this run added is ranked into
// what the file holds now, and nothing the other game saved is lost.
TEST(ScoreSave, MergesThisRunsEntriesIntoWhatAnotherGameSaved) {
  const struct Case {
    const char* what;
    ScoreRecords mine;  // this run's table, made from kRead
    ScoreRecords now;   // the file at the moment of the save
    ScoreRecords saved;
    ScoreRecords loaded = kRead;  // the table as this run read it, or last saved it
  } cases[] = {
      {"nobody else saved: the run's table as it is",
       TableOf({{900, "Anna"}, {800, "Mine"}, {700, "Bo"}, {500, "Cleo"}, {300, "Dan"}}), kRead,
       TableOf({{900, "Anna"}, {800, "Mine"}, {700, "Bo"}, {500, "Cleo"}, {300, "Dan"}})},
      {"the other game's entry and this one both stay",
       TableOf({{900, "Anna"}, {800, "Mine"}, {700, "Bo"}, {500, "Cleo"}, {300, "Dan"}}),
       TableOf({{900, "Anna"}, {700, "Bo"}, {600, "Theirs"}, {500, "Cleo"}, {300, "Dan"}}),
       TableOf({{900, "Anna"}, {800, "Mine"}, {700, "Bo"}, {600, "Theirs"}, {500, "Cleo"}})},
      {"an equal score goes below the one already there",
       TableOf({{900, "Anna"}, {700, "Bo"}, {600, "Mine"}, {500, "Cleo"}, {300, "Dan"}}),
       TableOf({{900, "Anna"}, {700, "Bo"}, {600, "Theirs"}, {500, "Cleo"}, {300, "Dan"}}),
       TableOf({{900, "Anna"}, {700, "Bo"}, {600, "Theirs"}, {600, "Mine"}, {500, "Cleo"}})},
      {"two entries of this run, one pushed out by the other game's better ones",
       TableOf({{900, "Anna"}, {700, "Bo"}, {650, "MineA"}, {550, "MineB"}, {500, "Cleo"}}),
       TableOf({{2000, "T1"}, {1900, "T2"}, {1800, "T3"}, {900, "Anna"}, {700, "Bo"}}),
       TableOf({{2000, "T1"}, {1900, "T2"}, {1800, "T3"}, {900, "Anna"}, {700, "Bo"}})},
      {"this run added nothing: the other game's table stays whole", kRead,
       TableOf({{950, "Theirs"}, {900, "Anna"}, {700, "Bo"}, {500, "Cleo"}, {300, "Dan"}}),
       TableOf({{950, "Theirs"}, {900, "Anna"}, {700, "Bo"}, {500, "Cleo"}, {300, "Dan"}})},
      {"this run's entry, saved before under the default name and named since, counts once",
       TableOf({{900, "Anna"}, {800, "Kim"}, {700, "Bo"}, {500, "Cleo"}, {300, "Dan"}}),
       TableOf({{900, "Anna"}, {800, "Noname"}, {700, "Bo"}, {600, "Theirs"}, {500, "Cleo"}}),
       TableOf({{900, "Anna"}, {800, "Kim"}, {700, "Bo"}, {600, "Theirs"}, {500, "Cleo"}}),
       TableOf({{900, "Anna"}, {800, "Noname"}, {700, "Bo"}, {500, "Cleo"}, {300, "Dan"}})},
      {"the same score and name from both games counts twice",
       TableOf({{900, "Anna"}, {800, "Sam"}, {700, "Bo"}, {500, "Cleo"}, {300, "Dan"}}),
       TableOf({{900, "Anna"}, {800, "Sam"}, {700, "Bo"}, {500, "Cleo"}, {300, "Dan"}}),
       TableOf({{900, "Anna"}, {800, "Sam"}, {800, "Sam"}, {700, "Bo"}, {500, "Cleo"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScoresFolder folder;
    Bytes file = BytesOf(c.now);
    file.insert(file.end(), {1, 2, 3});
    WriteBytes("Score.dat", file);
    std::string why;
    ASSERT_TRUE(SaveScoreRecords("Score.dat", c.loaded, c.mine, why)) << why;
    Bytes expected = BytesOf(c.saved);
    expected.insert(expected.end(), {1, 2, 3});
    EXPECT_EQ(ReadBytes("Score.dat"), expected);
  }
}

// Another game holds the lock: the save waits for it, but not for ever.
TEST(ScoreSave, WaitsForAnotherGamesSaveButNotForEver) {
  for (const bool released : {true, false}) {
    SCOPED_TRACE(released ? "released after 200 ms" : "held on");
    ScoresFolder folder;
    WriteBytes("Score.dat", BytesOf(kRead));
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
      const int fd = open("Score.dat", O_RDONLY);
      flock(fd, LOCK_EX);
      char c = 1;
      (void)!write(ready[1], &c, 1);
      usleep(released ? 200'000 : 3'000'000);
      _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    const ScoreRecords mine =
        TableOf({{901, "Mine"}, {900, "Anna"}, {700, "Bo"}, {500, "Cleo"}, {300, "Dan"}});
    std::string why;
    ScoreSaveLimits limits;
    limits.lockSeconds = 1;
    const bool saved = SaveScoreRecords("Score.dat", kRead, mine, why, limits);
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    if (released) {
      EXPECT_TRUE(saved) << why;
      EXPECT_EQ(Head(ReadBytes("Score.dat")), mine);
    } else {
      EXPECT_FALSE(saved);
      EXPECT_EQ(why, "Score.dat is being saved by another game and stayed locked for 1 s");
      EXPECT_EQ(Head(ReadBytes("Score.dat")), kRead);
    }
  }
}

// Up to one block the new table goes into a new file renamed over the old one; a longer file is
// written in place, the same cost whatever its length, its tail untouched.
TEST(ScoreSave, LongFilesAreWrittenInPlaceAndKeepTheirTail) {
  const struct Case {
    int64_t size;
    bool replaced;
  } cases[] = {
      {0, true}, {70, true}, {kCopyTailLimit, true}, {kCopyTailLimit + 1, false}, {1 << 20, false}};
  const ScoreRecords mine =
      TableOf({{901, "Mine"}, {900, "Anna"}, {700, "Bo"}, {500, "Cleo"}, {300, "Dan"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    ScoresFolder folder;
    Bytes file(static_cast<size_t>(c.size));
    for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i * 13 + 1);
    WriteBytes("Score.dat", file);
    const ScoreRecords loaded = Head(file);
    const ino_t before = Inode("Score.dat");
    std::string why;
    ASSERT_TRUE(SaveScoreRecords("Score.dat", loaded, mine, why)) << why;
    EXPECT_EQ(Inode("Score.dat") != before, c.replaced);
    const Bytes now = ReadBytes("Score.dat");
    ASSERT_EQ(now.size(), std::max<size_t>(file.size(), 70));
    EXPECT_EQ(Head(now), mine);
    EXPECT_TRUE(
        std::equal(now.begin() + 70, now.end(), file.begin() + std::min<size_t>(70, file.size())));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"Score.dat"});
  }
}

// A 1 GiB file that is almost all hole: the save neither fills the hole nor copies it.
TEST(ScoreSave, AHugeSparseFileStaysSparse) {
  ScoresFolder folder;
  WriteBytes("Score.dat", BytesOf(kRead));
  constexpr off_t kSize = off_t{1} << 30;
  {
    const int fd = open("Score.dat", O_WRONLY);
    ASSERT_EQ(pwrite(fd, "end", 3, kSize - 3), 3);
    close(fd);
  }
  struct stat before {};
  ASSERT_EQ(stat("Score.dat", &before), 0);
  const ScoreRecords mine =
      TableOf({{901, "Mine"}, {900, "Anna"}, {700, "Bo"}, {500, "Cleo"}, {300, "Dan"}});
  std::string why;
  ASSERT_TRUE(SaveScoreRecords("Score.dat", kRead, mine, why)) << why;
  struct stat after {};
  ASSERT_EQ(stat("Score.dat", &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_size, kSize);
  EXPECT_LE(after.st_blocks, before.st_blocks);
  const int fd = open("Score.dat", O_RDONLY);
  uint8_t head[70] = {};
  char tail[3] = {};
  EXPECT_EQ(pread(fd, head, 70, 0), 70);
  EXPECT_EQ(pread(fd, tail, 3, kSize - 3), 3);
  close(fd);
  EXPECT_TRUE(std::equal(mine.begin(), mine.end(), head));
  EXPECT_EQ(std::string(tail, 3), "end");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"Score.dat"});
}

// Links: a link of the player's own (or root's) leads the save to the file it names, which is
// updated in place of a copy; a link someone else made is not followed.
TEST(ScoreSave, FollowsOnlyTrustedLinksToTheFileTheyName) {
  const ScoreRecords mine =
      TableOf({{901, "Mine"}, {900, "Anna"}, {700, "Bo"}, {500, "Cleo"}, {300, "Dan"}});
  {
    SCOPED_TRACE("a symbolic link, and a link to that link, of the player's own");
    ScoresFolder folder;
    fs::create_directory("shared");
    WriteBytes("shared/table", BytesOf(kRead));
    fs::create_symlink("table", "shared/alias");
    fs::create_symlink("shared/alias", "Score.dat");
    std::string why;
    ScoreRecords read{};
    ASSERT_TRUE(ReadScoreRecords("Score.dat", read, why)) << why;
    EXPECT_EQ(read, kRead);
    ASSERT_TRUE(SaveScoreRecords("Score.dat", kRead, mine, why)) << why;
    EXPECT_TRUE(fs::is_symlink("Score.dat"));
    EXPECT_EQ(Head(ReadBytes("shared/table")), mine);
    EXPECT_TRUE(fs::is_symlink("shared/alias"));
    EXPECT_EQ(fs::hard_link_count("shared/table"), 1u);
  }
  {
    SCOPED_TRACE("a hard link in the player's own folder: both names see the new table");
    ScoresFolder folder;
    fs::permissions(folder.Path(), fs::perms::owner_all | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec);
    WriteBytes("table", BytesOf(kRead));
    fs::create_hard_link("table", "Score.dat");
    std::string why;
    ASSERT_TRUE(SaveScoreRecords("Score.dat", kRead, mine, why)) << why;
    EXPECT_EQ(Head(ReadBytes("table")), mine);
    EXPECT_EQ(fs::hard_link_count("table"), 2u);
  }
  {
    SCOPED_TRACE("a hard link to a file only the player may write, in a folder anyone may write");
    ScoresFolder folder;  // open to everybody
    WriteBytes("private", BytesOf(kRead));
    fs::permissions("private", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_hard_link("private", "Score.dat");
    std::string why;
    EXPECT_FALSE(SaveScoreRecords("Score.dat", kRead, mine, why));
    EXPECT_EQ(why,
              "Score.dat is another name of one of your own files, in a folder other users may "
              "write; not written");
    EXPECT_EQ(Head(ReadBytes("private")), kRead);
  }
  {
    SCOPED_TRACE("links in a ring");
    ScoresFolder folder;
    fs::create_symlink("b", "Score.dat");
    fs::create_symlink("Score.dat", "b");
    std::string why;
    ScoreRecords read{};
    EXPECT_FALSE(ReadScoreRecords("Score.dat", read, why));
    EXPECT_NE(why.find("Too many levels of symbolic links"), std::string::npos) << why;
  }
  if (geteuid() != 0) GTEST_SKIP() << "a link made by another user needs root to make";
  {
    SCOPED_TRACE("a link made by another user");
    ScoresFolder folder;
    WriteBytes("mine", BytesOf(kRead));
    fs::permissions("mine", fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(chown("mine", 65534, 65534), 0);
    fs::create_symlink("mine", "Score.dat");
    ASSERT_EQ(lchown("Score.dat", 4242, 4242), 0);
    const std::string seen = AsPlainUser([&] {
      std::string why;
      ScoreRecords read{};
      const bool readOk = ReadScoreRecords("Score.dat", read, why);
      const std::string atRead = why;
      const bool saved = SaveScoreRecords("Score.dat", kRead, mine, why);
      return std::string(readOk ? "read" : "refused") + "|" + atRead + "|" +
             (saved ? "saved" : "refused") + "|" + why;
    });
    const std::string reason =
        "Score.dat is a link made by another user (uid 4242), and is not followed";
    EXPECT_EQ(seen, "refused|" + reason + "|refused|" + reason);
    EXPECT_EQ(Head(ReadBytes("mine")), kRead);
  }
}

// A killed save leaves its temporary file; the next save removes those that are old enough, and
// nothing else.
TEST(ScoreSave, RemovesLeftoversOfKilledSaves) {
  ScoresFolder folder;
  WriteBytes("Score.dat", BytesOf(kRead));
  const struct {
    const char* name;
    bool old;
    bool stays;
  } files[] = {
      {"Score.dat.tmp-a1B2c3", true, false},  // an old leftover
      {"Score.dat.tmp-Zz9Yy8", false, true},  // a save at work right now
      {"Score.dat.tmp-longer1", true, true},  // not a name a save makes
      {"Other.dat.tmp-a1B2c3", true, true},   // not this file's
      {"Score.dat.tmp-", true, true},
  };
  const timeval twoHoursAgo[2] = {{time(nullptr) - 7200, 0}, {time(nullptr) - 7200, 0}};
  for (const auto& f : files) {
    WriteBytes(f.name, Bytes(100, 7));
    if (f.old) {
      ASSERT_EQ(utimes(f.name, twoHoursAgo), 0);
    }
  }
  fs::create_directory("Score.dat.tmp-dirdir");  // a folder is left alone whatever its name
  std::string why;
  ASSERT_TRUE(SaveScoreRecords("Score.dat", kRead, kRead, why)) << why;
  for (const auto& f : files) EXPECT_EQ(fs::exists(f.name), f.stays) << f.name;
  EXPECT_TRUE(fs::is_directory("Score.dat.tmp-dirdir"));
}

// A FIFO or another kind of file in the score file's place is refused at once, never waited on.
TEST(ScoreSave, RefusesWhatIsNotARegularFile) {
  const struct {
    const char* what;
    std::function<void()> make;
    const char* readReason;
    const char* saveReason;
  } cases[] = {
      {"a FIFO", [] { mkfifo("Score.dat", 0666); }, "cannot read Score.dat: not a regular file",
       "replacing Score.dat: not a regular file"},
      {"a folder", [] { fs::create_directory("Score.dat"); },
       "cannot read Score.dat: Is a directory", "replacing Score.dat: Is a directory"},
      {"a link to a FIFO",
       [] {
         mkfifo("fifo", 0666);
         fs::create_symlink("fifo", "Score.dat");
       },
       "cannot read Score.dat: not a regular file", "replacing fifo: not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScoresFolder folder;
    c.make();
    std::string why;
    ScoreRecords read{};
    EXPECT_FALSE(ReadScoreRecords("Score.dat", read, why));
    EXPECT_EQ(why, c.readReason);
    EXPECT_FALSE(SaveScoreRecords("Score.dat", kRead, kRead, why));
    EXPECT_EQ(why, c.saveReason);
  }
}

// The extended attributes of a file, each name with its value, sorted by name: user.* ones and
// the access ACL (system.posix_acl_access) among them. None where the file system keeps none.
using Attributes = std::vector<std::pair<std::string, std::string>>;

Attributes AttributesOf(const std::string& path) {
  Attributes attributes;
  std::vector<char> names(XATTR_LIST_MAX);
  const ssize_t listed = listxattr(path.c_str(), names.data(), names.size());
  if (listed < 0 && errno == ENOTSUP) return attributes;
  if (listed < 0) throw std::runtime_error("listing the attributes of " + path);
  for (size_t at = 0; at < static_cast<size_t>(listed);) {
    const std::string name(names.data() + at);
    at += name.size() + 1;
    std::string value(XATTR_SIZE_MAX, '\0');
    const ssize_t size = getxattr(path.c_str(), name.c_str(), value.data(), value.size());
    if (size < 0) throw std::runtime_error("reading " + name + " of " + path);
    value.resize(static_cast<size_t>(size));
    attributes.emplace_back(name, value);
  }
  std::sort(attributes.begin(), attributes.end());
  return attributes;
}

// Runs a command line in the shell: its exit status (-1 when it did not exit) and what it
// printed on either stream.
std::pair<int, std::string> Shell(const std::string& command) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot run " + command);
  std::string out;
  char chunk[256];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Sets an ACL with setfacl; "" when done, else why not.
std::string SetAcl(const std::string& args) {
  if (Shell("command -v setfacl").first != 0)
    throw std::runtime_error("setfacl is missing (Debian package acl)");
  const auto [status, out] = Shell("setfacl " + args);
  return status == 0 ? "" : "setfacl " + args + ": " + out;
}

std::string SetAttribute(const char* name, const std::string& value) {
  if (setxattr("Score.dat", name, value.data(), value.size(), 0) == 0) return "";
  return std::string("setting ") + name + ": " + std::strerror(errno);
}

// Makes every later fsetxattr of this process fail with EPERM, as the system refuses an
// attribute the player may not set; the rest works as ever. False where that is not allowed.
bool RefuseSettingAttributes() {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_fsetxattr, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  const sock_fprog program = {static_cast<unsigned short>(std::size(filter)), filter};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// A save that replaces the file gives the new one every extended attribute of the old: an ACL
// that lets other players write the table must not vanish with the first save. An attribute
// the player may not set makes the save write the 70 bytes in place, which keeps them all; so
// does an attribute the new file would have that the old one has not (an ACL the folder hands
// down to new files).
enum class SavedBy {
  ThePlayer,
  APlayerWithoutRights,        // root sets the case up; a user without rights saves
  APlayerRefusedEverySetting,  // every fsetxattr fails with EPERM
};

struct AttributeCase {
  const char* name;
  // Gives Score.dat (and its folder) what the case is about: "" when done, else why not (a
  // file system that keeps no such attribute, a root without the right to set it).
  std::string (*give)();
  SavedBy savedBy;
  bool replaced;
};

const AttributeCase kAttributeCases[] = {
    {"a_user_attribute", [] { return SetAttribute("user.zoks.note", "the club's table"); },
     SavedBy::ThePlayer, true},
    {"an_acl_that_lets_another_player_write",
     [] { return SetAcl("-m u:65534:rw,g:65534:r Score.dat"); }, SavedBy::ThePlayer, true},
    {"a_security_attribute_the_player_may_not_set",
     [] {
       const std::string why = SetAttribute("security.zoks.test", "set by root");
       if (!why.empty()) return why;
       return std::string(chown("Score.dat", 65534, 65534) == 0 ? "" : "chown failed");
     },
     SavedBy::APlayerWithoutRights, false},
    {"an_attribute_the_system_refuses_to_set",
     [] { return SetAttribute("user.zoks.note", "the club's table"); },
     SavedBy::APlayerRefusedEverySetting, false},
    {"a_folder_acl_for_new_files_that_the_file_has_not",
     [] { return SetAcl("-d -m u:65534:rw ."); }, SavedBy::ThePlayer, false},
};

void PrintTo(const AttributeCase& c, std::ostream* out) {
  *out << c.name;
}

class ScoreSaveAttributes : public testing::TestWithParam<AttributeCase> {};

TEST_P(ScoreSaveAttributes, AReplacedFileKeepsThemOrTheTableIsWrittenInPlace) {
  const AttributeCase& c = GetParam();
  const bool withoutRights = c.savedBy == SavedBy::APlayerWithoutRights;
  if (withoutRights && geteuid() != 0)
    GTEST_SKIP() << "setting an attribute the player may not set needs root";
  // A memory file system (tmpfs) before Linux 6.6 keeps no user.* attributes: then the build
  // folder's file system is tried. A player without rights may not reach the build folder.
  std::vector<fs::path> places = {fs::temp_directory_path()};
  if (!withoutRights) places.push_back(ZOKS_BINARY_DIR);
  std::string notKept;
  for (const fs::path& place : places) {
    ScoresFolder folder(place);
    WriteBytes("Score.dat", BytesOf(kRead));
    ASSERT_EQ(chmod("Score.dat", 0640), 0);
    const std::string why = c.give();
    if (!why.empty()) {
      notKept += (notKept.empty() ? "" : "; ") + place.string() + ": " + why;
      continue;
    }
    struct stat before {};
    ASSERT_EQ(stat("Score.dat", &before), 0);
    const Attributes attributes = AttributesOf("Score.dat");
    const std::string acl = Shell("getfacl -n Score.dat").second;
    const ScoreRecords mine =
        TableOf({{901, "Mine"}, {900, "Anna"}, {700, "Bo"}, {500, "Cleo"}, {300, "Dan"}});
    const auto save = [&] {
      std::string whyNot;
      return SaveScoreRecords("Score.dat", kRead, mine, whyNot) ? std::string("saved") : whyNot;
    };
    switch (c.savedBy) {
      case SavedBy::ThePlayer:
        EXPECT_EQ(save(), "saved");
        break;
      case SavedBy::APlayerWithoutRights:
        EXPECT_EQ(AsPlainUser(save), "saved");
        break;
      case SavedBy::APlayerRefusedEverySetting: {
        bool refused = false;
        const std::string saved =
            InChild([&] { return refused ? save() : "setting attributes was not refused"; }, false,
                    [&] { refused = RefuseSettingAttributes(); });
        if (saved == "setting attributes was not refused")
          GTEST_SKIP() << "no seccomp filter can be installed here";
        EXPECT_EQ(saved, "saved");
        break;
      }
    }
    struct stat after {};
    ASSERT_EQ(stat("Score.dat", &after), 0);
    EXPECT_EQ(after.st_ino != before.st_ino, c.replaced);
    EXPECT_EQ(Head(ReadBytes("Score.dat")), mine);
    EXPECT_EQ(AttributesOf("Score.dat"), attributes);
    EXPECT_EQ(Shell("getfacl -n Score.dat").second, acl);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"Score.dat"});
    return;
  }
  GTEST_SKIP() << "Score.dat cannot be given the attribute here: " << notKept;
}

INSTANTIATE_TEST_SUITE_P(Kinds, ScoreSaveAttributes, testing::ValuesIn(kAttributeCases),
                         [](const testing::TestParamInfo<AttributeCase>& info) {
                           return std::string(info.param.name);
                         });

// The player the ACL lets in can still write the table after the owner's save, and its entry
// then reaches the table.
TEST(ScoreSave, AnAclSharedTableStaysWritableForThePlayerItLetsIn) {
  if (geteuid() != 0) GTEST_SKIP() << "saving as another player needs root";
  ScoresFolder folder;
  WriteBytes("Score.dat", BytesOf(kRead));
  ASSERT_EQ(chmod("Score.dat", 0640), 0);
  const std::string why = SetAcl("-m u:65534:rw Score.dat");
  if (!why.empty()) GTEST_SKIP() << fs::temp_directory_path().string() << ": " << why;
  const ScoreRecords owners =
      TableOf({{901, "Owner"}, {900, "Anna"}, {700, "Bo"}, {500, "Cleo"}, {300, "Dan"}});
  std::string whyNot;
  ASSERT_TRUE(SaveScoreRecords("Score.dat", kRead, owners, whyNot)) << whyNot;
  const ScoreRecords others =
      TableOf({{950, "Other"}, {901, "Owner"}, {900, "Anna"}, {700, "Bo"}, {500, "Cleo"}});
  EXPECT_EQ(AsPlainUser([&] {
              std::string whyNotThere;
              if (!ScoreFileTakesSaves("Score.dat", whyNotThere)) return whyNotThere;
              return SaveScoreRecords("Score.dat", owners, others, whyNotThere) ? "saved"
                                                                                : whyNotThere;
            }),
            "saved");
  EXPECT_EQ(Head(ReadBytes("Score.dat")), others);
}

}  // namespace
}  // namespace zoks::test
