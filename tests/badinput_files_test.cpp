// Every file the program reads or writes besides the score table, through the program itself: a
// FIFO anywhere is refused at once (or, given to --wav on purpose, written as it is read, and a
// signal still ends the run); a settings file that is the player's link keeps its link and mode;
// a recording over an old one replaces it only when the run played; an early signal or a closed
// error stream never aborts a run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/GameFiles.h"
#include "app/HeadlessRun.h"
#include "platform/Pc.h"
#include "tests/BadInputRun.h"

namespace zoks::test {
namespace {

std::string TextOf(const fs::path& path) {
  const Bytes bytes = ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// The program's own folders of one test: the settings under config/, the artwork and the table
// in the game folder.
class FilesRun : public ::testing::Test {
 protected:
  FilesRun() { folder_.CopyArtwork(); }
  fs::path Conf() const { return folder_.root() / "config" / "zoks" / "zoks.conf"; }
  EnvChanges Env() const {
    return {{"XDG_CONFIG_HOME", (folder_.root() / "config").string()},
            {"XDG_DATA_HOME", (folder_.root() / "share").string()},
            {"HOME", folder_.root().string()},
            {"DISPLAY", std::nullopt},
            {"WAYLAND_DISPLAY", std::nullopt},
            {"SDL_VIDEODRIVER", "x11"}};
  }
  RunResult Zoks(std::vector<std::string> args) const {
    args.insert(args.begin(), ZOKS_BINARY_DIR "/zoks");
    return RunProgram(args, std::nullopt, Env());
  }
  std::vector<std::string> Headless(const std::vector<std::string>& more) const {
    std::vector<std::string> args = {"--headless", "--seed", "1",
                                     "--until",    "60",     "--monitor",
                                     "C",          "--data", folder_.data().string()};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
  GameFolder folder_;
};

struct Fifo {
  const char* what;
  const char* place;  // made a FIFO: "conf", "keys" or an artwork file's name
  std::vector<std::string> args;
  int status;
  std::string said;  // a part of the messages
};

void PrintTo(const Fifo& c, std::ostream* os) {
  *os << c.what;
}

class FifoRun : public FilesRun, public ::testing::WithParamInterface<Fifo> {};

// A FIFO in a file's place held every one of these up for ever, with no message.
TEST_P(FifoRun, IsRefusedAtOnceAndNamed) {
  const Fifo& c = GetParam();
  fs::path fifo;
  if (std::string(c.place) == "conf") {
    fs::create_directories(Conf().parent_path());
    fifo = Conf();
  } else if (std::string(c.place) == "keys") {
    fifo = folder_.keys();
  } else {
    fifo = folder_.data() / c.place;
    fs::remove(fifo);
  }
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::vector<std::string> args = c.args;
  if (std::string(c.place) != "conf") args = Headless(args);
  for (std::string& a : args) {
    if (a == "KEYS") a = folder_.keys().string();
  }
  const RunResult run = Zoks(args);
  EXPECT_EQ(run.status, c.status) << run.messages;
  EXPECT_TRUE(Has(run.messages, c.said)) << run.messages;
  EXPECT_TRUE(Has(run.messages, fifo.filename().string())) << run.messages;
}

INSTANTIATE_TEST_SUITE_P(
    Places, FifoRun,
    ::testing::Values(
        Fifo{"the_settings_file_for_help", "conf", {"--help"}, 0, "not a regular file"},
        Fifo{"the_settings_file_for_write_settings",
             "conf",
             {"--write-settings", "--volume", "5"},
             1,
             "not a regular file"},
        Fifo{"the_key_script", "keys", {"--keys", "KEYS"}, 2, "(not a regular file)"},
        Fifo{"an_artwork_file", "Ball.pac", {}, 124, "cannot read"}),
    [](const ::testing::TestParamInfo<Fifo>& info) { return std::string(info.param.what); });

// The player's own link is followed: the file it names is changed, and keeps its mode.
TEST_F(FilesRun, ALinkedSettingsFileStaysALinkWithItsMode) {
  for (const mode_t mode : {0644, 0600}) {
    SCOPED_TRACE(mode);
    fs::remove_all(folder_.root() / "config");
    fs::remove_all(folder_.root() / "dotfiles");
    fs::create_directories(Conf().parent_path());
    fs::create_directories(folder_.root() / "dotfiles");
    const fs::path real = folder_.root() / "dotfiles" / "zoks.conf";
    WriteBytes(real, {'#', '\n'});
    ASSERT_EQ(chmod(real.c_str(), mode), 0);
    fs::create_symlink(real, Conf());
    const RunResult run = Zoks({"--write-settings", "--volume", "5"});
    ASSERT_EQ(run.status, 0) << run.messages;
    EXPECT_TRUE(fs::is_symlink(Conf()));
    struct stat st {};
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
    EXPECT_TRUE(Has(TextOf(real), "volume = 5")) << TextOf(real);
  }
}

// A recording is written over an old one only by a run that played: one that finds no display
// leaves the old recording as it was, and no file beside it.
TEST_F(FilesRun, ARunWithoutADisplayLeavesAnOldRecording) {
  const fs::path recording = folder_.root() / "game.keys";
  const std::string old = "# zoks key script, seed 5\n3.0 Esc\n";
  WriteBytes(recording, Bytes(old.begin(), old.end()));
  const RunResult run = Zoks({"--data", folder_.data().string(), "--record", recording.string()});
  EXPECT_EQ(run.status, 1) << run.messages;
  EXPECT_EQ(TextOf(recording), old);
  for (const auto& entry : fs::directory_iterator(folder_.root())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
  }
}

// A FIFO given to --wav on purpose is written as a player reads it.
TEST_F(FilesRun, AWavFifoIsWrittenAsItIsRead) {
  const fs::path fifo = folder_.root() / "sound.wav";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  folder_.WriteKeys("3 Esc\n");
  std::string heard;
  std::thread player([&] {
    const int fd = open(fifo.c_str(), O_RDONLY);
    if (fd < 0) return;
    char block[4096];
    for (ssize_t n; (n = read(fd, block, sizeof block)) > 0;)
      heard.append(block, static_cast<size_t>(n));
    close(fd);
  });
  const RunResult run = Zoks(Headless({"--keys", folder_.keys().string(), "--wav", fifo.string()}));
  player.join();
  EXPECT_EQ(run.status, 0) << run.messages;
  ASSERT_GE(heard.size(), 44u);
  EXPECT_EQ(heard.substr(0, 4), "RIFF");
  EXPECT_EQ(heard.substr(8, 4), "WAVE");
}

// With nobody reading the FIFO, SIGTERM still ends the run (the blocking open never returned).
TEST_F(FilesRun, ASignalEndsARunWaitingOnAWavFifo) {
  const fs::path fifo = folder_.root() / "sound.wav";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  folder_.WriteKeys("3 Esc\n");
  std::vector<std::string> args =
      Headless({"--keys", folder_.keys().string(), "--wav", fifo.string()});
  args.insert(args.begin(), ZOKS_BINARY_DIR "/zoks");
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 1);
    dup2(devNull, 2);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // SIGTERM until the run ends; a run that never ends fails here after a minute.
  int wstatus = 0;
  pid_t ended = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while ((ended = waitpid(pid, &wstatus, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < deadline) {
    kill(pid, SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (ended == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &wstatus, 0);
  }
  EXPECT_EQ(ended, pid) << "the run waited on the FIFO through SIGTERM";
}

// A signal that arrives while the key script is handed to the PC, before the game runs, ends the
// run; it aborted it ("terminate called after throwing ... QuitRequest", status 134).
TEST(EarlySignal, EndsTheRunInsteadOfAbortingIt) {
  GameFolder folder;
  folder.CopyArtwork();
  folder.WriteKeys("3 Esc\n5 Esc\n");
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    Options options;
    options.headless = true;
    options.keysFile = folder.keys().string();
    options.monitor = 'C';
    int status = 0;
    std::ostringstream messages;
    const std::optional<GameFiles> files =
        SetUpGameFiles(folder.data().string(), FileSurroundings{}, messages, status);
    if (!files) _exit(100);
    RequestQuitFromSignal();  // as a SIGTERM's handler does
    _exit(RunHeadless(options, *files, messages));
  }
  int wstatus = 0;
  ASSERT_EQ(waitpid(pid, &wstatus, 0), pid);
  ASSERT_TRUE(WIFEXITED(wstatus)) << "ended by signal " << WTERMSIG(wstatus);
  EXPECT_EQ(WEXITSTATUS(wstatus), 0);
}

// A warning written before the game, into an error stream nobody reads any more (a closed pipe),
// costs the warning only: the game runs and saves its table.
TEST_F(FilesRun, AClosedErrorStreamBeforeTheGameCostsOnlyTheMessage) {
  fs::create_directories(Conf().parent_path());
  WriteBytes(Conf(), {'n', 'o', ' ', 'l', 'i', 'n', 'e', '\n'});
  folder_.WriteKeys("3 Esc\n");
  std::vector<std::string> args = Headless({"--keys", folder_.keys().string()});
  args.insert(args.begin(), ZOKS_BINARY_DIR "/zoks");
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);  // nobody reads
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    for (const auto& [name, value] : Env()) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    signal(SIGPIPE, SIG_DFL);
    dup2(fds[1], 2);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  int wstatus = 0;
  ASSERT_EQ(waitpid(pid, &wstatus, 0), pid);
  ASSERT_TRUE(WIFEXITED(wstatus)) << "ended by signal " << WTERMSIG(wstatus);
  EXPECT_EQ(WEXITSTATUS(wstatus), 0);
  EXPECT_EQ(fs::file_size(folder_.score()), kTableBytes);
}

}  // namespace
}  // namespace zoks::test
