// The player's files: reads that never wait and refuse what is not a file, saves under the
// file's lock that follow the player's link, keep the mode and a backup of the hand-written
// original, folders held open across a rename, and files that take their name only when whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/PlayerFiles.h"
#include "tests/TestKit.h"

namespace zoks::test {
namespace {

std::string TextOf(const fs::path& path) {
  const Bytes bytes = ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

void WriteText(const fs::path& path, const std::string& text) {
  WriteBytes(path, Bytes(text.begin(), text.end()));
}

mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The names in the working folder, sorted.
std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

struct NotAFile {
  const char* what;
  std::function<void()> make;  // puts it at "it"
  std::string why;
};

void PrintTo(const NotAFile& c, std::ostream* os) {
  *os << c.what;
}

class ReadsRefuse : public ::testing::TestWithParam<NotAFile> {};

// A FIFO, a folder, a device or a socket in a file's place is refused at once with a reason that
// names it, never waited on.
TEST_P(ReadsRefuse, WhatIsNotARegularFile) {
  ScratchFolder folder("files");
  folder.Enter();
  GetParam().make();
  const FileBytes read = ReadWholeFile(FilePlace("it"));
  EXPECT_EQ(read.got, Got::Refused);
  EXPECT_EQ(read.why, GetParam().why);
  EXPECT_EQ(read.bytes, "");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ReadsRefuse,
    ::testing::Values(
        NotAFile{"a FIFO without a writer", [] { ASSERT_EQ(mkfifo("it", 0600), 0); },
                 "cannot read it: not a regular file"},
        NotAFile{"a folder", [] { fs::create_directory("it"); }, "cannot read it: Is a directory"},
        NotAFile{"the player's link to a device", [] { fs::create_symlink("/dev/zero", "it"); },
                 "cannot read it: not a regular file"},
        NotAFile{"a socket",
                 [] {
                   const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
                   sockaddr_un address{};
                   address.sun_family = AF_UNIX;
                   std::strcpy(address.sun_path, "it");
                   ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
                   close(fd);
                 },
                 "cannot open it: No such device or address"}),
    [](const ::testing::TestParamInfo<NotAFile>& info) {
      std::string name = info.param.what;
      std::replace(name.begin(), name.end(), ' ', '_');
      std::replace(name.begin(), name.end(), '\'', '_');
      return name;
    });

TEST(ReadWholeFile, ReadsAFileWholeOrItsStartAndTellsAMissingOne) {
  ScratchFolder folder("files");
  folder.Enter();
  WriteText("seven", "1234567");
  ReadForm five;
  five.maxBytes = 5;
  const struct {
    const char* name;
    ReadForm form;
    Got got;
    std::string bytes;
    bool cut;
  } cases[] = {
      {"seven", {}, Got::Bytes, "1234567", false},
      {"seven", five, Got::Bytes, "12345", true},
      {"missing", {}, Got::Missing, "", false},
      {"no/such/folder/file", {}, Got::Missing, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at most " + std::to_string(c.form.maxBytes));
    const FileBytes read = ReadWholeFile(FilePlace(c.name), c.form);
    EXPECT_EQ(read.got, c.got) << read.why;
    EXPECT_EQ(read.bytes, c.bytes);
    EXPECT_EQ(read.cut, c.cut);
  }
  EXPECT_FALSE(fs::exists("missing"));
}

// A FIFO given on purpose is read until its writer closes it.
TEST(ReadWholeFile, ReadsAFifoGivenOnPurpose) {
  ScratchFolder folder("files");
  folder.Enter();
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  std::thread writer([] {
    const int fd = open("pipe", O_WRONLY);
    if (fd < 0) return;
    const std::string text = "3 Esc\n";
    EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
  });
  ReadForm form;
  form.acceptFifo = true;
  const FileBytes read = ReadWholeFile(FilePlace("pipe"), form);
  writer.join();
  EXPECT_EQ(read.got, Got::Bytes) << read.why;
  EXPECT_EQ(read.bytes, "3 Esc\n");
}

// What a player expects of a file the game rewrites: the hand-written original survives any
// number of the game's saves in NAME.old, and a later hand edit is what the next backup keeps.
TEST(UpdateFile, KeepsTheHandWrittenFileAsItsBackup) {
  ScratchFolder folder("files");
  folder.Enter();
  SaveForm form;
  form.keepBackup = true;
  const auto save = [&](const std::string& text) {
    std::string why;
    EXPECT_TRUE(SaveFile(FilePlace("zoks.conf"), text, why, form)) << why;
  };
  const struct {
    const char* what;
    const char* handEdit;  // written by hand first, if any
    const char* saved;
    const char* backup;  // nullptr: none
  } steps[] = {
      {"a first save makes the file, with nothing to keep", nullptr, "game 1", nullptr},
      {"the next save keeps the file as it found it, since there is no backup", nullptr, "game 2",
       "game 1"},
      {"a save over the game's own file leaves the backup", nullptr, "game 3", "game 1"},
      {"the player edits it: the next save keeps the edit", "# mine\nvolume = 3\n", "game 4",
       "# mine\nvolume = 3\n"},
      {"a second save of the game leaves the backup", nullptr, "game 5", "# mine\nvolume = 3\n"},
      {"and a third", nullptr, "game 6", "# mine\nvolume = 3\n"},
      {"another hand edit is kept in its place", "# edited again\n", "game 7", "# edited again\n"},
  };
  time_t editTime = 1'000'000'000;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.handEdit) {
      WriteText("zoks.conf", step.handEdit);
      // An editor's time, whatever the clock's resolution: one the game's saves never give.
      const timespec times[2] = {{0, UTIME_OMIT}, {++editTime, 0}};
      ASSERT_EQ(utimensat(AT_FDCWD, "zoks.conf", times, 0), 0);
    }
    save(step.saved);
    EXPECT_EQ(TextOf("zoks.conf"), step.saved);
    if (step.backup) {
      EXPECT_EQ(TextOf("zoks.conf.old"), step.backup);
    } else {
      EXPECT_FALSE(fs::exists("zoks.conf.old"));
    }
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"zoks.conf", "zoks.conf.old"}));
}

// The player's own link is followed: the file it names is replaced, with its mode, and the link
// stays a link.
TEST(UpdateFile, FollowsThePlayersLinkAndKeepsTheMode) {
  for (const mode_t mode : {0644, 0600, 0640}) {
    SCOPED_TRACE(mode);
    ScratchFolder folder("files");
    folder.Enter();
    fs::create_directory("dotfiles");
    WriteText("dotfiles/zoks.conf", "old\n");
    ASSERT_EQ(chmod("dotfiles/zoks.conf", mode), 0);
    fs::create_symlink("dotfiles/zoks.conf", "zoks.conf");
    std::string why;
    SaveForm form;
    form.keepBackup = true;
    ASSERT_TRUE(SaveFile(FilePlace("zoks.conf"), "new\n", why, form)) << why;
    EXPECT_TRUE(fs::is_symlink("zoks.conf"));
    EXPECT_EQ(TextOf("dotfiles/zoks.conf"), "new\n");
    EXPECT_EQ(ModeOf("dotfiles/zoks.conf"), mode);
    EXPECT_EQ(TextOf("dotfiles/zoks.conf.old"), "old\n");
  }
}

// Two programs changing one file at once: each change is made to what the other left, so both
// take effect, and no temporary file stays behind.
TEST(UpdateFile, TwoAtOnceBothTakeEffect) {
  ScratchFolder folder("files");
  folder.Enter();
  constexpr int kRounds = 40;
  const auto appendLines = [](char who) {
    for (int k = 0; k < kRounds; ++k) {
      std::string why;
      const bool saved = UpdateFile(
          FilePlace("shared"),
          [&](const std::string& now) { return std::optional<std::string>(now + who + "\n"); },
          why);
      if (!saved) return why;
    }
    return std::string();
  };
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(appendLines('b').empty() ? 0 : 1);
  EXPECT_EQ(appendLines('a'), "");
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(status, 0);
  const std::string text = TextOf("shared");
  EXPECT_EQ(std::count(text.begin(), text.end(), 'a'), kRounds);
  EXPECT_EQ(std::count(text.begin(), text.end(), 'b'), kRounds);
  EXPECT_EQ(Names(), std::vector<std::string>{"shared"});
}

// A change that gives nothing leaves the file as it is, and a missing one missing.
TEST(UpdateFile, AChangeOfNothingLeavesTheFile) {
  ScratchFolder folder("files");
  folder.Enter();
  std::string why;
  const auto nothing = [](const std::string&) { return std::optional<std::string>(); };
  EXPECT_TRUE(UpdateFile(FilePlace("absent"), nothing, why)) << why;
  EXPECT_FALSE(fs::exists("absent"));
  WriteText("present", "as it was");
  EXPECT_TRUE(UpdateFile(FilePlace("present"), nothing, why)) << why;
  EXPECT_EQ(TextOf("present"), "as it was");
}

// A folder held open keeps receiving its files when it is renamed while the game runs.
TEST(Folder, ARenamedFolderKeepsReceivingItsFiles) {
  ScratchFolder folder("files");
  folder.Enter();
  fs::create_directory("data");
  std::string why;
  const std::optional<Folder> data = Folder::Open("data", why);
  ASSERT_TRUE(data) << why;
  fs::rename("data", "moved");
  ASSERT_TRUE(SaveFile(FilePlace(*data, "Score.dat"), "table", why)) << why;
  EXPECT_EQ(TextOf("moved/Score.dat"), "table");
  EXPECT_EQ(ReadWholeFile(FilePlace(*data, "Score.dat")).bytes, "table");
  EXPECT_FALSE(fs::exists("data"));
  EXPECT_EQ(data->Shown("Score.dat"), "data/Score.dat");  // messages name it as it was given
}

// A file written over a run takes its name only when it is whole: an old one stays as it was
// until then, and one never committed leaves nothing behind.
TEST(PendingFile, TakesItsNameOnlyWhenCommitted) {
  for (const bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "committed" : "abandoned");
    ScratchFolder folder("files");
    folder.Enter();
    WriteText("game.keys", "an old recording\n");
    ASSERT_EQ(chmod("game.keys", 0640), 0);
    {
      PendingFile file;
      std::string why;
      ASSERT_TRUE(file.Open(FilePlace("game.keys"), why)) << why;
      ASSERT_TRUE(file.Write("# zoks key script\n"));
      ASSERT_TRUE(file.Write("3 Esc\n"));
      EXPECT_EQ(TextOf("game.keys"), "an old recording\n");
      if (commit) {
        ASSERT_TRUE(file.Commit(why)) << why;
      }
    }
    EXPECT_EQ(TextOf("game.keys"), commit ? "# zoks key script\n3 Esc\n" : "an old recording\n");
    EXPECT_EQ(ModeOf("game.keys"), 0640u);
    EXPECT_EQ(Names(), std::vector<std::string>{"game.keys"});
  }
}

TEST(MakeFileOnce, NeverReplacesAFileThatIsThere) {
  ScratchFolder folder("files");
  folder.Enter();
  std::string why;
  bool made = false;
  ASSERT_TRUE(MakeFileOnce(FilePlace("table"), "first", made, why)) << why;
  EXPECT_TRUE(made);
  ASSERT_TRUE(MakeFileOnce(FilePlace("table"), "second", made, why)) << why;
  EXPECT_FALSE(made);
  EXPECT_EQ(TextOf("table"), "first");
  EXPECT_EQ(Names(), std::vector<std::string>{"table"});
}

}  // namespace
}  // namespace zoks::test
