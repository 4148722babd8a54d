// Trouble with Score.dat under whole runs of the game: short, long and garbage files, a file or
// folder the game may not write, and a disk that cannot take the saved table.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/BadInputRun.h"

namespace zoks::test {
namespace {

const Bytes kGoodTable =
    Table({{900, "Anna"}, {700, "Bo"}, {500, "Cleo"}, {300, "Dan"}, {100, "Eve"}});

// The score-file message lines, without the loader's warnings about missing artwork.
std::string ScoreMessages(const std::string& messages) {
  std::string kept;
  size_t at = 0;
  while (at < messages.size()) {
    size_t end = messages.find('\n', at);
    if (end == std::string::npos) end = messages.size();
    const std::string line = messages.substr(at, end - at);
    if (line.find("Score.dat") != std::string::npos) kept += line + "\n";
    at = end + 1;
  }
  return kept;
}

TEST(BadScoreFile, ShortAndLongFilesReadWhatTheyHoldAndKeepTheirTail) {
  struct Case {
    const char* what;
    bool exists;
    Bytes file;
  };
  Bytes tail(30);
  for (size_t i = 0; i < tail.size(); ++i) tail[i] = static_cast<uint8_t>(0xF0 ^ i);
  Bytes longFile = kGoodTable;
  longFile.insert(longFile.end(), tail.begin(), tail.end());
  const Case cases[] = {
      {"no file yet", false, {}},
      {"an empty file", true, {}},
      {"one record", true, Bytes(kGoodTable.begin(), kGoodTable.begin() + 14)},
      {"two and a half records", true, Bytes(kGoodTable.begin(), kGoodTable.begin() + 35)},
      {"100 bytes", true, longFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameFolder folder;
    if (c.exists) WriteBytes(folder.score(), c.file);
    folder.WriteKeys(kLeaveAtOnce);
    const RunResult run = RunZoks(folder);
    EXPECT_EQ(run.status, 0) << run.messages;
    EXPECT_EQ(ScoreMessages(run.messages), "");
    // What was missing was read as zeros and is saved so; what lay behind the records stays.
    Bytes expected = c.file;
    if (expected.size() < kTableBytes) expected.resize(kTableBytes, 0);
    EXPECT_EQ(ReadBytes(folder.score()), expected);
  }
}

// Scores of any sign and names of any bytes, as a damaged file holds them: the board shows
// them, the new game ranks above all of them, and everything else of the file is kept.
TEST(BadScoreFile, GarbageIsShownRankedAndKept) {
  GameFolder folder;
  folder.CopyArtwork();
  std::mt19937 random(3);
  Bytes file;
  const int16_t scores[5] = {-1, -32768, -10000, -9999, -200};
  for (int16_t s : scores) {
    Bytes name(12);
    for (uint8_t& b : name) b = static_cast<uint8_t>(random() & 0xFF);
    name[0] = 0;  // a NUL inside a name
    name[1] = 0xFF;
    Bytes r = Record(s, "");
    std::copy(name.begin(), name.end(), r.begin() + 2);
    file.insert(file.end(), r.begin(), r.end());
  }
  for (int i = 0; i < 9; ++i) file.push_back(static_cast<uint8_t>(random() & 0xFF));
  WriteBytes(folder.score(), file);
  folder.WriteKeys(PlayOneGame());
  const RunResult run = RunZoks(folder);
  ASSERT_EQ(run.status, 0) << run.messages;
  EXPECT_EQ(run.messages, "");
  const Bytes saved = ReadBytes(folder.score());
  ASSERT_EQ(saved.size(), file.size());
  // The new entry heads the table under the name typed; the old five move down a place and the
  // last falls out; the bytes behind the table are untouched.
  const int16_t newScore = static_cast<int16_t>(saved[0] | (saved[1] << 8));
  EXPECT_GE(newScore, 0);
  EXPECT_EQ(std::string(saved.begin() + 2, saved.begin() + 14), "nnnnnnnnnnnn");
  EXPECT_TRUE(std::equal(saved.begin() + 14, saved.begin() + 70, file.begin()));
  EXPECT_TRUE(std::equal(saved.begin() + 70, saved.end(), file.begin() + 70));
}

TEST(BadScoreFile, AReadOnlyFileIsReadAndLeftAsItWas) {
  GameFolder folder;
  WriteBytes(folder.score(), kGoodTable);
  if (!MakeReadOnly(folder.score())) {
    GTEST_SKIP() << "cannot make a file read-only here (root on a file system without chattr +i)";
  }
  folder.WriteKeys(kLeaveAtOnce);
  const RunResult run = RunZoks(folder);
  EXPECT_EQ(run.status, 1);
  const std::string messages = ScoreMessages(run.messages);
  const std::string file = folder.score().string();
  EXPECT_TRUE(Has(messages, "zoks: warning: " + file + " is not writable")) << messages;
  EXPECT_TRUE(Has(messages, "the scores of this run will not be saved")) << messages;
  EXPECT_TRUE(Has(messages, "zoks: cannot save the scores: writing " + file + ": ")) << messages;
  EXPECT_TRUE(Has(messages, "; " + file + " is left as it was")) << messages;
  EXPECT_EQ(ReadBytes(folder.score()), kGoodTable);
}

TEST(BadScoreFile, AReadOnlyFolderTakesTheTableInPlace) {
  GameFolder folder;
  folder.CopyArtwork();
  WriteBytes(folder.score(), LowTable());
  if (!MakeReadOnly(folder.data())) {
    GTEST_SKIP() << "cannot make a folder read-only here (root on a file system without chattr +i)";
  }
  folder.WriteKeys(PlayOneGame());
  const RunResult run = RunZoks(folder);
  EXPECT_EQ(run.status, 0) << run.messages;
  EXPECT_EQ(run.messages, "");
  // The game's entry arrived in the file itself, since no new file could be made beside it.
  const Bytes saved = ReadBytes(folder.score());
  ASSERT_EQ(saved.size(), kTableBytes);
  EXPECT_EQ(std::string(saved.begin() + 2, saved.begin() + 14), "nnnnnnnnnnnn");
  EXPECT_EQ(saved[14], static_cast<uint8_t>(-5));
  const std::vector<std::string> names = folder.Names();
  EXPECT_EQ(std::count_if(names.begin(), names.end(),
                          [](const std::string& n) { return n.starts_with("Score.dat"); }),
            1);
}

TEST(BadScoreFile, AReadOnlyFolderWithoutAFileEndsBeforeTheTitle) {
  GameFolder folder;
  if (!MakeReadOnly(folder.data())) {
    GTEST_SKIP() << "cannot make a folder read-only here (root on a file system without chattr +i)";
  }
  folder.WriteKeys(kLeaveAtOnce);
  const RunResult run = RunZoks(folder);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(
      Has(ScoreMessages(run.messages), "zoks: cannot create " + folder.score().string() + ": "))
      << run.messages;
  EXPECT_FALSE(fs::exists(folder.score()));
}

// What a failed save must leave: the message naming the step and the reason, exit status 1,
// the old table unchanged and no temporary file beside it.
void ExpectFailedSave(const RunResult& run, const std::string& reason, const fs::path& file,
                      const Bytes& score, const std::vector<std::string>& names) {
  EXPECT_EQ(run.status, 1) << run.messages;
  const std::string messages = ScoreMessages(run.messages);
  EXPECT_TRUE(Has(messages, "zoks: cannot save the scores: writing " + file.string() + ".tmp-"))
      << messages;
  EXPECT_TRUE(Has(messages, ": " + reason + "; " + file.string() + " is left as it was"))
      << messages;
  EXPECT_EQ(score, kGoodTable);
  EXPECT_EQ(std::count_if(names.begin(), names.end(),
                          [](const std::string& n) { return n.starts_with("Score.dat"); }),
            1);
}

// A file-size limit lets no file grow past 32 bytes: the new table cannot be written, exactly
// as when the disk is full, for any user.
TEST(BadScoreFile, ASaveThatCannotBeWrittenLeavesTheOldTable) {
  GameFolder folder;
  WriteBytes(folder.score(), kGoodTable);
  folder.WriteKeys(kLeaveAtOnce);
  const RunResult run = RunZoks(folder, {}, rlim_t{32});
  ExpectFailedSave(run, "File too large", folder.score(), ReadBytes(folder.score()),
                   folder.Names());
}

// A real full disk: the game folder is a small memory file system holding the artwork and the
// table, filled up, mounted in a mount namespace of the run's own so that nothing stays mounted.
// No new file fits, but the five records are rewritten where they are, which needs no new block:
// the game just played is saved. Needs the right to mount.
TEST(BadScoreFile, AFullDiskStillTakesTheNewTableInPlace) {
  GameFolder folder;
  const Bytes low = LowTable();
  WriteBytes(folder.score(), low);
  folder.WriteKeys(PlayOneGame());
  const fs::path after = folder.data().parent_path() / "after";
  fs::create_directory(after);
  constexpr int kCannotMount = 125;
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(pipeFds[0]);
    dup2(pipeFds[1], 2);
    const Bytes table = ReadBytes(folder.score());
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", folder.data().c_str(), "tmpfs", 0, "size=256k") != 0)
      _exit(kCannotMount);
    try {
      folder.CopyArtwork();
      WriteBytes(folder.score(), table);
      const int fill =
          open((folder.data() / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
      const char block[4096] = {};
      while (write(fill, block, sizeof block) > 0) {
      }
      while (write(fill, block, 1) > 0) {
      }
      close(fill);
      const RunResult run = RunZoks(folder);
      std::string names;
      for (const std::string& n : folder.Names()) names += n + "\n";
      WriteBytes(after / "Score.dat", ReadBytes(folder.score()));
      WriteBytes(after / "names", Bytes(names.begin(), names.end()));
      std::fputs(run.messages.c_str(), stderr);
      _exit(run.status);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "full-disk run: %s\n", e.what());
      _exit(126);
    }
  }
  close(pipeFds[1]);
  std::string messages;
  char chunk[4096];
  for (ssize_t n; (n = read(pipeFds[0], chunk, sizeof chunk)) > 0;) {
    messages.append(chunk, static_cast<size_t>(n));
  }
  close(pipeFds[0]);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  ASSERT_TRUE(WIFEXITED(wstatus)) << messages;
  if (WEXITSTATUS(wstatus) == kCannotMount) {
    GTEST_SKIP() << "mounting a private memory file system needs root (CAP_SYS_ADMIN)";
  }
  EXPECT_EQ(WEXITSTATUS(wstatus), 0) << messages;
  EXPECT_EQ(ScoreMessages(messages), "");
  const Bytes saved = ReadBytes(after / "Score.dat");
  ASSERT_EQ(saved.size(), kTableBytes);
  // The game's entry heads the table; the old five move down a place and the last falls out.
  EXPECT_EQ(std::string(saved.begin() + 2, saved.begin() + 14), "nnnnnnnnnnnn");
  EXPECT_TRUE(std::equal(saved.begin() + 14, saved.end(), low.begin()));
  const Bytes list = ReadBytes(after / "names");
  EXPECT_EQ(std::string(list.begin(), list.end()).find(".tmp-"), std::string::npos);
}

}  // namespace
}  // namespace zoks::test
