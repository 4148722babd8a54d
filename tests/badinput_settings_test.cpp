// The settings file through the program itself: zoks --write-settings keeps the player's lines
// run after run, refuses values the file cannot hold and leaves out the options of tests and
// tools; a settings file that names a bad data folder, holds such options, or is a link to
// nothing is named in the messages.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/BadInputRun.h"

namespace zoks::test {
namespace {

// Each test puts a settings file into a scratch folder, runs the real program as a child process
// against it, and compares exit status, messages and the file's text afterwards. Conf() names the
// one path that WriteConf, ReadConf and the program's environment must agree on. A test that needs
// a given start state calls WriteConf before Zoks, and reads the result once the run has ended.
// The scratch folder is the shared state; the framework builds a new fixture for each test, so
// runs inside one test build on each other while tests do not.
class SettingsRun : public ::testing::Test {
 protected:
  fs::path Conf() const { return root_ / "config" / "zoks" / "zoks.conf"; }
  std::string ReadConf() const {
    const Bytes b = ReadBytes(Conf());
    return std::string(b.begin(), b.end());
  }
  void WriteConf(const std::string& text) const {
    fs::create_directories(Conf().parent_path());
    WriteBytes(Conf(), Bytes(text.begin(), text.end()));
  }
  // Both XDG folders and HOME point into the scratch folder, so a lookup that falls back to HOME
  // does not reach the settings of whoever runs the tests.
  RunResult Zoks(std::vector<std::string> args) const {
    args.insert(args.begin(), ZOKS_BINARY_DIR "/zoks");
    return RunProgram(args, std::nullopt,
                      {{"XDG_CONFIG_HOME", (root_ / "config").string()},
                       {"XDG_DATA_HOME", (root_ / "share").string()},
                       {"HOME", root_.Path().string()}});
  }
  ScratchFolder root_{"settings"};
};

TEST_F(SettingsRun, WritingTwiceKeepsTheHandWrittenLines) {
  // The comment and the unknown key colour must survive, and scale is there to be replaced where
  // it stands, not appended.
  const std::string mine = "# my own notes\nvolume = 20\ncolour = red\nscale = 2\n";
  WriteConf(mine);
  RunResult run = Zoks({"--write-settings", "--scale", "3"});
  ASSERT_EQ(run.status, 0) << run.messages;
  run = Zoks({"--write-settings", "--no-sound"});
  ASSERT_EQ(run.status, 0) << run.messages;
  // The second run names no scale, so the 3 must come from the file the first run left.
  EXPECT_EQ(ReadConf(), "# my own notes\nvolume = 20\ncolour = red\nscale = 3\nno-sound = yes\n");
  // The backup is the file as the player wrote it, whatever the runs since.
  const Bytes old = ReadBytes(Conf().string() + ".old");
  // A backup renewed by the second run would hold scale = 3 here, not 2.
  EXPECT_EQ(std::string(old.begin(), old.end()), mine);
}

TEST_F(SettingsRun, TwoRunsAtOnceBothTakeEffect) {
  for (int round = 0; round < 20; ++round) {
    // Starting afresh keeps an earlier round's values from satisfying the checks below.
    WriteConf("# mine\n");
    RunResult a, b;
    std::thread first([&] { a = Zoks({"--write-settings", "--volume", std::to_string(round)}); });
    std::thread second([&] {
      // The remainder keeps scale within its accepted 1 to 16: round 15 gives 16, round 16 gives
      // 1.
      b = Zoks({"--write-settings", "--scale", std::to_string(round % 16 + 1)});
    });
    first.join();
    second.join();
    ASSERT_EQ(a.status, 0) << a.messages;
    ASSERT_EQ(b.status, 0) << b.messages;
    const std::string text = ReadConf();
    EXPECT_EQ(text.rfind("# mine\n", 0), 0u) << text;
    // The line breaks on both sides force a whole-line match, so volume = 1 is not found in volume
    // = 19. Either run may finish first, so the order of the two lines is left open.
    EXPECT_NE(text.find("\nvolume = " + std::to_string(round) + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nscale = " + std::to_string(round % 16 + 1) + "\n"), std::string::npos)
        << text;
    for (const auto& entry : fs::directory_iterator(Conf().parent_path())) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "zoks.conf" || name == "zoks.conf.old") << "left behind: " << name;
    }
  }
}

TEST_F(SettingsRun, AValueTheFileCannotHoldIsRefusedAndNothingWritten) {
  WriteConf("volume = 20\n");
  // Written raw, this value would add a headless line and a key.esc line of its own.
  const RunResult run =
      Zoks({"--write-settings", "--volume", "5", "--data", "a\nheadless = yes\nkey.esc ="});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Has(run.messages,
                  "zoks: --data 'a\\x0aheadless = yes\\x0akey.esc =' cannot be kept in the "
                  "settings file: it holds a line break\n"))
      << run.messages;
  // The volume of 5 was valid by itself, yet 20 stays: one bad value stops the whole write.
  EXPECT_EQ(ReadConf(), "volume = 20\n");
}

TEST_F(SettingsRun, TheOptionsOfTestsAndToolsAreNotWrittenAndNotRead) {
  RunResult run = Zoks({"--write-settings", "--headless", "--until", "1", "--volume", "5"});
  ASSERT_EQ(run.status, 0) << run.messages;
  EXPECT_TRUE(Has(run.messages,
                  "zoks: --headless belongs to the command line alone; it is not written to the "
                  "settings file\n"))
      << run.messages;
  const std::string text = ReadConf();
  EXPECT_EQ(text.find("headless"), std::string::npos) << text;
  EXPECT_EQ(text.find("until"), std::string::npos) << text;
  EXPECT_NE(text.find("\nvolume = 5\n"), std::string::npos) << text;

  // Written by hand, they are named and skipped: a plain run is no headless run.
  WriteConf("headless = yes\nuntil = 0\n");
  run = Zoks({"--version"});
  EXPECT_EQ(run.status, 0);
  // Comparing the whole text also proves that nothing else is reported, and that both lines are
  // named in file order.
  EXPECT_EQ(run.messages,
            "zoks: " + Conf().string() +
                ":1: 'headless' belongs to the command line alone, not the settings file; the "
                "line is skipped\n"
                "zoks: " +
                Conf().string() +
                ":2: 'until' belongs to the command line alone, not the settings file; the line "
                "is skipped\n");
}

TEST_F(SettingsRun, ABadDataFolderInTheFileNamesTheFileAndItsLine) {
  WriteConf("# where the artwork is\ndata = " + (root_ / "nowhere").string() + "\n");
  const RunResult run = Zoks({"--headless", "--monitor", "C"});
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(Has(run.messages, "zoks: cannot use the data folder " + (root_ / "nowhere").string() +
                                    " named by 'data' in " + Conf().string() +
                                    ":2: No such file or directory\n"))
      << run.messages;
}

TEST_F(SettingsRun, ALinkToNothingIsNamed) {
  fs::create_directories(Conf().parent_path());
  fs::create_symlink(root_ / "gone.conf", Conf());
  const RunResult run = Zoks({"--version"});
  // A dangling link earns a message, but the run still succeeds.
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.messages, "zoks: the settings file " + Conf().string() + " is a link to " +
                              (root_ / "gone.conf").string() +
                              ", which is not there; it is not used\n");
}

TEST_F(SettingsRun, ControlBytesNeverReachTheTerminal) {
  // These are terminal sequences that clear the screen and set the window title; the message must
  // show their control bytes as plain \x text.
  WriteConf("scale = \x1b[2J\x1b]0;owned\x07\n");
  RunResult run = Zoks({"--version"});
  EXPECT_EQ(run.messages, "zoks: " + Conf().string() +
                              ":1: scale takes a whole number from 1 to 16, not "
                              "'\\x1b[2J\\x1b]0;owned\\x07'; the line is skipped\n");
  // The same rule is checked for a path from the command line, which does not pass through the
  // settings file.
  run = Zoks({"--headless", "--monitor", "C", "--data", "/no\x1b]0;where\x07"});
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(Has(run.messages, "the data folder /no\\x1b]0;where\\x07: No such file"))
      << run.messages;
  for (const char c : run.messages) EXPECT_FALSE(c == '\x1b' || c == '\x07') << run.messages;
  // A folder the system names in its own message, from HOME.
  const std::string home = (root_ / "file").string() + "\x1b]0;owned\x07";
  // HOME is a regular file here, so no folder can exist or be made beneath it. RunProgram is
  // called directly because Zoks() would supply usable XDG folders and the failure would not
  // occur.
  WriteBytes(home, Bytes{'x'});
  run = RunProgram({ZOKS_BINARY_DIR "/zoks", "--headless", "--monitor", "C"}, std::nullopt,
                   {{"HOME", home}, {"XDG_CONFIG_HOME", std::nullopt},
                    {"XDG_DATA_HOME", std::nullopt}});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(Has(run.messages, "file\\x1b]0;owned\\x07")) << run.messages;
  for (const char c : run.messages) EXPECT_FALSE(c == '\x1b' || c == '\x07') << run.messages;
}

}  // namespace
}  // namespace zoks::test
