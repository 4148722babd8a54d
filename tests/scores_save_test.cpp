// Saving the score file in every kind of folder: the merge with another game's save, the lock,
// links, long and sparse files, leftovers of killed saves, and files that are not files.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <chrono>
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
    ASSERT_TRUE(SaveScoreRecords("Score.dat", kRead, c.mine, why)) << why;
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

}  // namespace
}  // namespace zoks::test
