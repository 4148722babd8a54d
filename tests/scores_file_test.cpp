// The score file: its records byte for byte, short and missing files, the bytes behind the
// records, and saves that fail without touching the old table.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "scores/Scores.h"
#include "tests/scores_fixture.h"

namespace zoks::test {
namespace {

using Bytes = std::vector<uint8_t>;
// The name is relative, so each test looks for the file in the current directory. Most tests
// therefore create their ScoresFolder before anything reads or writes it.
const std::string kFile = "Score.dat";

// Builds a 14-byte record: the score's two bytes, low byte first, then the name. 300 is 0x012C, so
// it is passed as 0x2C, 0x01. The name is neither padded nor cut here, so callers must pass all 12
// characters or the records behind it shift.
Bytes Record(uint8_t low, uint8_t high, const std::string& name12) {
  Bytes r(2 + name12.size());
  r[0] = low;
  r[1] = high;
  std::copy(name12.begin(), name12.end(), r.begin() + 2);
  return r;
}
// Joins the parts with nothing between them and checks no lengths, so a part can also be half a
// record or plain filler bytes.
Bytes Concat(const std::vector<Bytes>& parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}
// Built by count because a literal of NULs would end at its first one and give an empty string.
// Twelve NULs do not compare equal to "", so the tests can tell the two apart.
const std::string kNul12(12, '\0');

// The scores cover the ends of the 16-bit range in two's complement: -1 becomes FF FF, 32767
// becomes FF 7F and -32768 becomes 00 80. The names cover padding with blanks, an empty name, and
// one of 15 characters that is cut to 12.
TEST(ScoreFile, RecordsAreWrittenByteForByteAndReadBack) {
  ScoresFolder folder;
  ScoresFixture f;
  f.SetTable({300, -1, 32767, -32768, 0}, {"AB", "Zed", "ABCDEFGHIJKLMNO", "", "Noname"});
  f.z.run.highScores[6] = {999, "Overflow"};  // the ranking's overflow never reaches the file
  EXPECT_EQ(SaveScoresAndEnd(f.z), 0);
  EXPECT_EQ(f.pc.Mode(), DisplayMode::Text);
  EXPECT_EQ(f.warnings.str(), "");

  const Bytes expected = Concat({
      Record(0x2C, 0x01, "AB          "),
      Record(0xFF, 0xFF, "Zed         "),
      Record(0xFF, 0x7F, "ABCDEFGHIJKL"),
      Record(0x00, 0x80, "            "),
      Record(0x00, 0x00, "Noname      "),
  });
  EXPECT_EQ(ReadBytes(kFile), expected);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{kFile});

  // A second fixture reads the file, so nothing can be left over from the table that was saved.
  // Names come back with their padding: "AB" returns as "AB" and ten blanks.
  ScoresFixture again;
  ASSERT_TRUE(ReadScoreFile(again.z));
  const struct {
    int16_t score;
    std::string name;
  } want[] = {{300, "AB          "},
              {-1, "Zed         "},
              {32767, "ABCDEFGHIJKL"},
              {-32768, "            "},
              {0, "Noname      "}};
  for (size_t k = 1; k <= 5; ++k) {
    EXPECT_EQ(again.z.run.highScores[k].score, want[k - 1].score) << "entry " << k;
    EXPECT_EQ(again.z.run.highScores[k].name, want[k - 1].name) << "entry " << k;
  }
  // The best score is taken from entry 1, not searched for: entry 3 holds 32767 here, yet 300 is
  // expected.
  EXPECT_EQ(again.z.run.bestScore, 300);
}

// Whatever the file does not hold counts as zero, down to single bytes. The lone byte 0x05 is the
// low half of a score whose high half is 0, giving 5. A record and a half is 20 bytes: entry 2
// gets -1 and "Bob!" followed by eight NULs.
TEST(ScoreFile, MissingAndShortFilesReadAsZeroBytes) {
  const struct Case {
    const char* what;
    bool exists;
    Bytes file;
    std::array<int16_t, 5> scores;
    std::array<std::string, 5> names;
  } cases[] = {
      {"missing", false, {}, {0, 0, 0, 0, 0}, {kNul12, kNul12, kNul12, kNul12, kNul12}},
      {"empty", true, {}, {0, 0, 0, 0, 0}, {kNul12, kNul12, kNul12, kNul12, kNul12}},
      {"one byte", true, {0x05}, {5, 0, 0, 0, 0}, {kNul12, kNul12, kNul12, kNul12, kNul12}},
      {"one record",
       true,
       Record(0x2C, 0x01, "Ann         "),
       {300, 0, 0, 0, 0},
       {"Ann         ", kNul12, kNul12, kNul12, kNul12}},
      {"a record and a half",
       true,
       Concat({Record(0x2C, 0x01, "Ann         "), {0xFF, 0xFF, 'B', 'o', 'b', '!'}}),
       {300, -1, 0, 0, 0},
       {"Ann         ", std::string("Bob!") + std::string(8, '\0'), kNul12, kNul12, kNul12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScoresFolder folder;
    if (c.exists) WriteBytes(kFile, c.file);
    ScoresFixture f;
    // Start from values that no case expects, so an entry the read failed to overwrite would show
    // up.
    f.SetTable({7, 7, 7, 7, 7}, {"old", "old", "old", "old", "old"});
    f.z.run.bestScore = 7;
    ASSERT_TRUE(ReadScoreFile(f.z));
    EXPECT_EQ(f.warnings.str(), "");
    for (size_t k = 1; k <= 5; ++k) {
      EXPECT_EQ(f.z.run.highScores[k].score, c.scores[k - 1]) << "entry " << k;
      EXPECT_EQ(f.z.run.highScores[k].name, c.names[k - 1]) << "entry " << k;
    }
    EXPECT_EQ(f.z.run.bestScore, c.scores[0]);
    // Reading never changes the file; a missing one is created empty.
    ASSERT_TRUE(std::filesystem::is_regular_file(kFile));
    // For the missing file c.file is empty, so this also checks that the newly created file has no
    // bytes.
    EXPECT_EQ(ReadBytes(kFile), c.file);
  }
}

// The names read from the empty file are 12 NULs, which already fill their field, so the save adds
// no blanks and all 70 bytes stay zero.
TEST(ScoreFile, FirstRunWithoutAGameLeavesSeventyZeroBytes) {
  ScoresFolder folder;
  ScoresFixture f;
  ASSERT_TRUE(ReadScoreFile(f.z));
  EXPECT_EQ(ReadBytes(kFile), Bytes{});
  EXPECT_EQ(SaveScoresAndEnd(f.z), 0);
  EXPECT_EQ(ReadBytes(kFile), Bytes(kTableBytes, 0));
  EXPECT_EQ(folder.Names(), std::vector<std::string>{kFile});
}

// Ranks a game's score and names its entry, as the board does.
void RankAndName(ScoresFixture& f, int16_t score, const std::string& name) {
  // Ranking has to come first, as it yields the number of the entry that the name belongs to: 45
  // in a table of 50, 40, 30, 20, 10 becomes entry 2. Settling then gives that entry the pending
  // name.
  f.z.run.pendingEntry = RankScore(f.z.run, score);
  f.z.run.pendingName = name;
  SettlePendingEntry(f.z.run);
}

// Each save merges this run's entries with what the file holds at that moment. Mine1 is by then
// both in the file and in this run's table, but must appear once. Mine2 with 35 pushes out C with
// 30, and later Mine3 with 55 pushes out Mine2.
TEST(ScoreFile, SavesWhileTheRunGoesOnKeepEveryRunsEntriesOnce) {
  ScoresFolder folder;
  WriteBytes(kFile, Table({{50, "A"}, {40, "B"}, {30, "C"}, {20, "D"}, {10, "E"}}));
  ScoresFixture f;
  ASSERT_TRUE(ReadScoreFile(f.z));
  // SaveScoresSoFar writes nothing while this flag is false, as the case "the table not read yet"
  // further down expects, so the test has to set it.
  f.z.run.scoresLoaded = true;
  RankAndName(f, 45, "Mine1");
  EXPECT_EQ(SaveScoresSoFar(f.z), 0);
  EXPECT_EQ(ReadBytes(kFile), Table({{50, "A"}, {45, "Mine1"}, {40, "B"}, {30, "C"}, {20, "D"}}));
  // Another run, which read the file before this save, saves its own game merged with it.
  WriteBytes(kFile, Table({{60, "Other"}, {50, "A"}, {45, "Mine1"}, {40, "B"}, {30, "C"}}));
  RankAndName(f, 35, "Mine2");
  EXPECT_EQ(SaveScoresSoFar(f.z), 0);
  EXPECT_EQ(ReadBytes(kFile),
            Table({{60, "Other"}, {50, "A"}, {45, "Mine1"}, {40, "B"}, {35, "Mine2"}}));
  RankAndName(f, 55, "Mine3");
  EXPECT_EQ(SaveScoresAndEnd(f.z), 0);
  EXPECT_EQ(ReadBytes(kFile),
            Table({{60, "Other"}, {55, "Mine3"}, {50, "A"}, {45, "Mine1"}, {40, "B"}}));
  EXPECT_EQ(f.warnings.str(), "");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{kFile});
}

// The entry is saved under an unfinished name and later under its final one, and the second save
// must replace the first, not add another 45. "Webby" is not the beginning of "Webster", so the
// earlier entry cannot be found by comparing the start of the name.
TEST(ScoreFile, ASaveWhileTheRunGoesOnGivesTheEntryBeingNamedItsNameSoFar) {
  const struct {
    const char* typed;
    const char* saved;
  } cases[] = {{"", "Noname"}, {"We", "We"}, {"Webby", "Webby"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ScoresFolder folder;
    WriteBytes(kFile, Table({{50, "A"}, {40, "B"}, {30, "C"}, {20, "D"}, {10, "E"}}));
    ScoresFixture f;
    ASSERT_TRUE(ReadScoreFile(f.z));
    f.z.run.scoresLoaded = true;
    // The entry is left unsettled, as it is while the player is still typing.
    f.z.run.pendingEntry = RankScore(f.z.run, 45);
    f.z.run.pendingName = c.typed;
    EXPECT_EQ(SaveScoresSoFar(f.z), 0);
    EXPECT_EQ(ReadBytes(kFile), Table({{50, "A"}, {45, c.saved}, {40, "B"}, {30, "C"}, {20, "D"}}));
    // The name entry goes on: the entry is still the one being named.
    EXPECT_EQ(f.z.run.pendingEntry, 2);
    EXPECT_EQ(f.z.run.pendingName, c.typed);
    // Stands for the player typing on after the save; settling then fixes the final name.
    f.z.run.pendingName = "Webster";
    SettlePendingEntry(f.z.run);
    EXPECT_EQ(SaveScoresAndEnd(f.z), 0);
    EXPECT_EQ(ReadBytes(kFile),
              Table({{50, "A"}, {45, "Webster"}, {40, "B"}, {30, "C"}, {20, "D"}}));
  }
}

// The other run's table has a 60 that this run never read, so a save that simply wrote out this
// run's table would lose it. In the last case Mine was saved once and is missing from the file
// now; it must not be offered a second time.
TEST(ScoreFile, ASaveWhileTheRunGoesOnLeavesTheFileAloneWithNothingToSave) {
  const Bytes start = Table({{50, "A"}, {40, "B"}, {30, "C"}, {20, "D"}, {10, "E"}});
  const Bytes other = Table({{60, "Other"}, {50, "A"}, {40, "B"}, {30, "C"}, {20, "D"}});
  const struct {
    const char* what;
    std::function<void(ScoresFixture&)> before;
  } cases[] = {
      {"nothing ranked", [](ScoresFixture&) {}},
      {"a score below the table", [](ScoresFixture& f) { RankAndName(f, 5, "Low"); }},
      {"the table not read yet",
       [](ScoresFixture& f) {
         // This runs after the loop below has set the flag, so it takes that back before the score
         // is ranked.
         f.z.run.scoresLoaded = false;
         RankAndName(f, 45, "Mine");
       }},
      {"the run's own save made",
       [&other](ScoresFixture& f) {
         RankAndName(f, 45, "Mine");
         // A failing ASSERT leaves just this lambda, not the test, so the loop would still carry
         // on with the checks after it.
         ASSERT_EQ(SaveScoresAndEnd(f.z), 0);
         WriteBytes(kFile, other);
       }},
      {"kept already",
       [&other](ScoresFixture& f) {
         RankAndName(f, 45, "Mine");
         ASSERT_EQ(SaveScoresSoFar(f.z), 0);
         WriteBytes(kFile, other);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScoresFolder folder;
    WriteBytes(kFile, start);
    ScoresFixture f;
    ASSERT_TRUE(ReadScoreFile(f.z));
    f.z.run.scoresLoaded = true;
    c.before(f);
    // What the file holds now is another run's save, which must stay as it is.
    WriteBytes(kFile, other);
    EXPECT_EQ(SaveScoresSoFar(f.z), 0);
    EXPECT_EQ(ReadBytes(kFile), other);
  }
}

// The five records take 5 * 14 = 70 bytes, so everything from offset 70 on must survive a save.
// Entry 3 starts at 2 * 14 = 28 and ends before 42.
TEST(ScoreFile, BytesBehindTheRecordsAreKept) {
  // 100 bytes, and a file longer than one piece of the copy.
  for (const size_t size : {size_t{100}, size_t{9000}}) {
    SCOPED_TRACE(size);
    ScoresFolder folder;
    Bytes old(size);
    // The values step by 7 modulo 256 and repeat only after 256 bytes, so a tail copied back a few
    // bytes out of place would not match.
    for (size_t i = 0; i < size; ++i) old[i] = static_cast<uint8_t>(i * 7 + 3);
    WriteBytes(kFile, old);
    ScoresFixture f;
    ASSERT_TRUE(ReadScoreFile(f.z));
    f.z.run.highScores[3] = {300, "AB"};
    EXPECT_EQ(SaveScoresAndEnd(f.z), 0);
    const Bytes now = ReadBytes(kFile);
    // The size must be settled before the comparisons: they step 70 bytes into the new file and
    // read as many bytes from the old one as the new one has left.
    ASSERT_EQ(now.size(), size);
    EXPECT_TRUE(std::equal(now.begin() + 70, now.end(), old.begin() + 70));
    EXPECT_EQ(Bytes(now.begin() + 28, now.begin() + 42), Record(0x2C, 0x01, "AB          "));
    // The other records go back as they were read.
    EXPECT_TRUE(std::equal(now.begin(), now.begin() + 28, old.begin()));
    EXPECT_TRUE(std::equal(now.begin() + 42, now.begin() + 70, old.begin() + 42));
  }
}

// The group's write bit is the telling one: under the common umask of 022 a freshly created file
// would not have it, so it must have been carried over from the old file.
TEST(ScoreFile, KeepsTheModeOfTheOldFile) {
  ScoresFolder folder;
  WriteBytes(kFile, Bytes(kTableBytes, 0));
  std::filesystem::permissions(
      kFile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                 std::filesystem::perms::group_read | std::filesystem::perms::group_write);
  ScoresFixture f;
  ASSERT_TRUE(ReadScoreFile(f.z));
  EXPECT_EQ(SaveScoresAndEnd(f.z), 0);
  EXPECT_EQ(std::filesystem::status(kFile).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read | std::filesystem::perms::group_write);
}

// A save that fails says which file and why, returns a non-zero status, leaves the old file as
// it was and no temporary file behind.
TEST(ScoreFile, FailedSavesLeaveTheOldFileAsItWas) {
  // 14 + 56 + 10 = 80 bytes: one named record, four zero records and ten bytes behind the table,
  // so damage to any of these parts would show.
  const Bytes old = Concat({Record(0x2C, 0x01, "Ann         "), Bytes(56, 0), Bytes(10, 0xAA)});

  {
    SCOPED_TRACE("Score.dat replaced by a folder");
    ScoresFolder folder;
    ScoresFixture f;
    ASSERT_TRUE(ReadScoreFile(f.z));
    // The read has to succeed first, as it refuses a folder, and it leaves an empty Score.dat
    // behind. That file must go before a folder can take its name.
    std::filesystem::remove(kFile);
    std::filesystem::create_directory(kFile);
    EXPECT_EQ(SaveScoresAndEnd(f.z), 1);
    EXPECT_EQ(f.pc.Mode(), DisplayMode::Text);
    EXPECT_NE(f.warnings.str().find("Score.dat"), std::string::npos) << f.warnings.str();
    EXPECT_NE(f.warnings.str().find("Is a directory"), std::string::npos) << f.warnings.str();
    EXPECT_TRUE(std::filesystem::is_directory(kFile));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{kFile});
  }
  {
    SCOPED_TRACE("the disk fills up while the new table is written");
    ScoresFolder folder;
    WriteBytes(kFile, old);
    ScoresFixture f;
    ASSERT_TRUE(ReadScoreFile(f.z));
    f.z.run.highScores[1] = {500, "Bea"};
    // The size limit is set in the last function because a lowered hard limit cannot be raised
    // again without privileges, and it would hamper the tests that follow. SIGXFSZ would normally
    // kill the process; once it is ignored, the write fails with "File too large" instead. Status
    // and warnings come back in the string.
    const std::string seen = InChild(
        [&] {
          const int status = SaveScoresAndEnd(f.z);
          return std::to_string(status) + " " + f.warnings.str();
        },
        false,
        [] {
          // No file may grow past 40 bytes: the temporary file's write fails part way.
          std::signal(SIGXFSZ, SIG_IGN);
          // 40 falls inside the third record (bytes 28 to 41), so the write stops after part of
          // the table has gone out.
          const rlimit limit{40, 40};
          setrlimit(RLIMIT_FSIZE, &limit);
        });
    EXPECT_EQ(seen.substr(0, 2), "1 ") << seen;
    EXPECT_NE(seen.find("Score.dat.tmp-"), std::string::npos) << seen;
    EXPECT_NE(seen.find("File too large"), std::string::npos) << seen;
    EXPECT_EQ(ReadBytes(kFile), old);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{kFile});
  }
  {
    SCOPED_TRACE("a read-only Score.dat");
    ScoresFolder folder;
    WriteBytes(kFile, old);
    std::filesystem::permissions(kFile, std::filesystem::perms::owner_read |
                                            std::filesystem::perms::group_read |
                                            std::filesystem::perms::others_read);
    ScoresFixture f;
    // Permission bits do not hold back root, so as root the save would not be refused and the test
    // would prove nothing.
    const std::string seen = AsPlainUser([&] {
      const bool read = ReadScoreFile(f.z);
      // The player hears of it when the game starts, and again when the save fails.
      const std::string atStart = f.warnings.str();
      f.z.run.highScores[1] = {500, "Bea"};
      const int status = SaveScoresAndEnd(f.z);
      // The result has the two statuses on its first line, then the warnings from the start, a
      // "--" line, and the warnings that the save added. Cutting at atStart.size() works because
      // the stream only grows.
      return std::string(read ? "read " : "unread ") + std::to_string(status) + "\n" + atStart +
             "--\n" + f.warnings.str().substr(atStart.size());
    });
    EXPECT_EQ(seen.substr(0, 7), "read 1\n") << seen;
    const size_t split = seen.find("--\n");
    ASSERT_NE(split, std::string::npos) << seen;
    EXPECT_NE(seen.substr(0, split).find("Score.dat is not writable"), std::string::npos) << seen;
    // The search starts at the divider, so a warning given at the start cannot pass for the one
    // the save owes.
    EXPECT_NE(seen.find("Permission denied", split), std::string::npos) << seen;
    EXPECT_EQ(ReadBytes(kFile), old);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{kFile});
  }
}

// With no write permission on the folder, no temporary file can be created beside the old one, so
// the save has to write into Score.dat itself. It must still keep the bytes behind the table.
TEST(ScoreFile, AFolderThatTakesNoNewFilesStillSavesIntoAWritableScoreFile) {
  ScoresFolder folder;
  Bytes old(100, 0x5A);
  WriteBytes(kFile, old);
  std::filesystem::permissions(kFile, std::filesystem::perms::all);
  // The folder is closed only after Score.dat exists in it, since creating the file needs the
  // write permission removed here.
  std::filesystem::permissions(
      folder.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                         std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
  ScoresFixture f;
  const std::string seen = AsPlainUser([&] {
    const bool read = ReadScoreFile(f.z);
    f.z.run.highScores[1] = {300, "AB"};
    const int status = SaveScoresAndEnd(f.z);
    return std::string(read ? "read " : "unread ") + std::to_string(status) + "\n" +
           f.warnings.str();
  });
  // The exact match also shows that this way of saving gives the player no warning.
  EXPECT_EQ(seen, "read 0\n");
  const Bytes now = ReadBytes(kFile);
  ASSERT_EQ(now.size(), 100u);
  EXPECT_EQ(Bytes(now.begin(), now.begin() + 14), Record(0x2C, 0x01, "AB          "));
  // Entry 2 was read as a score of 0x5A5A and twelve 0x5A characters, and goes back unchanged.
  EXPECT_EQ(Bytes(now.begin() + 14, now.begin() + 28), Record(0x5A, 0x5A, std::string(12, 0x5A)));
  EXPECT_TRUE(std::all_of(now.begin() + 70, now.end(), [](uint8_t b) { return b == 0x5A; }));
}

// A score file that cannot be read or created stops the program before any game is played.
TEST(ScoreFile, UnreadableOrUncreatableFilesAreReported) {
  {
    SCOPED_TRACE("Score.dat is a folder");
    ScoresFolder folder;
    std::filesystem::create_directory(kFile);
    ScoresFixture f;
    EXPECT_FALSE(ReadScoreFile(f.z));
    EXPECT_NE(f.warnings.str().find("cannot read Score.dat: Is a directory"), std::string::npos)
        << f.warnings.str();
  }
  {
    SCOPED_TRACE("Score.dat may not be read");
    ScoresFolder folder;
    WriteBytes(kFile, Bytes(kTableBytes, 1));
    std::filesystem::permissions(kFile, std::filesystem::perms::owner_write);
    ScoresFixture f;
    const std::string seen = AsPlainUser([&] {
      const bool read = ReadScoreFile(f.z);
      return std::string(read ? "read\n" : "unread\n") + f.warnings.str();
    });
    // A file that exists but is forbidden is reported as one that cannot be opened; the missing
    // one below as one that cannot be created.
    EXPECT_EQ(seen, "unread\nzoks: cannot open Score.dat: Permission denied\n");
  }
  {
    SCOPED_TRACE("a missing Score.dat in a folder that takes no new files");
    ScoresFolder folder;
    // The execute bits stay so that names in the folder can still be looked up. Without them even
    // the lookup would be denied, and the file could not be recognised as missing.
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::owner_exec |
                                                    std::filesystem::perms::others_read |
                                                    std::filesystem::perms::others_exec);
    ScoresFixture f;
    const std::string seen = AsPlainUser([&] {
      const bool read = ReadScoreFile(f.z);
      return std::string(read ? "read\n" : "unread\n") + f.warnings.str();
    });
    EXPECT_EQ(seen, "unread\nzoks: cannot create Score.dat: Permission denied\n");
    EXPECT_FALSE(std::filesystem::exists(kFile));
  }
}

}  // namespace
}  // namespace zoks::test
