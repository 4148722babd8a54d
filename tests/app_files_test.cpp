// Where a run's files are: the player's XDG folders, the artwork folder from --data, ZOKS_DATA or
// beside the program, the one-folder layout of --data, and an older build's score table copied
// once into the player's folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <sstream>

#include "app/GameFiles.h"
#include "platform/PlayerFiles.h"
#include "tests/BadInputRun.h"

namespace zoks::test {
namespace {

using Env = std::map<std::string, std::string>;

// The returned lookup keeps a reference to `env` and hands out pointers into its strings, so the
// map must outlive every call. A name that is absent gives nullptr, as getenv does, while one set
// to "" gives an empty string; the cases below depend on telling the two apart.
GetEnv From(const Env& env) {
  return [&env](const char* name) -> const char* {
    const auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  };
}

// The mask drops the file type and keeps the permission bits with setuid, setgid and sticky. A
// path that cannot be looked up gives 0, so comparing with 0700 also fails when the folder was
// never made.
mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Runs PlayerFolder on made-up environments, so neither the real HOME nor the disk plays a part in
// what is expected.
TEST(PlayerFolder, FollowsTheXdgVariablesAndFallsBackOnHome) {
  struct Case {
    const char* what;
    XdgBase base;
    Env env;
    const char* folder;  // nullptr: none, and `reason` says why
    // Compared with the beginning of the error alone, so the message may go on after it.
    const char* reason;
  };
  // An empty or relative XDG variable counts as unset: "rel" with HOME=/h gives
  // /h/.local/share/zoks. A relative HOME has nothing left to fall back on and is an error. The
  // settings case sets XDG_DATA_HOME as well, to show that the data variable does not move the
  // settings folder.
  const Case cases[] = {
      {"XDG_DATA_HOME",
       XdgBase::Data,
       {{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/h"}},
       "/x/data/zoks",
       ""},
      {"HOME alone", XdgBase::Data, {{"HOME", "/h"}}, "/h/.local/share/zoks", ""},
      {"an empty XDG_DATA_HOME",
       XdgBase::Data,
       {{"XDG_DATA_HOME", ""}, {"HOME", "/h"}},
       "/h/.local/share/zoks",
       ""},
      {"a relative XDG_DATA_HOME",
       XdgBase::Data,
       {{"XDG_DATA_HOME", "rel"}, {"HOME", "/h"}},
       "/h/.local/share/zoks",
       ""},
      {"XDG_DATA_HOME without HOME", XdgBase::Data, {{"XDG_DATA_HOME", "/x"}}, "/x/zoks", ""},
      {"XDG_CONFIG_HOME",
       XdgBase::Config,
       {{"XDG_CONFIG_HOME", "/c"}, {"HOME", "/h"}},
       "/c/zoks",
       ""},
      {"HOME for the settings",
       XdgBase::Config,
       {{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}},
       "/h/.config/zoks",
       ""},
      {"nothing set", XdgBase::Data, {}, nullptr, "HOME is not set and neither is XDG_DATA_HOME"},
      {"an empty HOME",
       XdgBase::Config,
       {{"HOME", ""}},
       nullptr,
       "HOME is not set and neither is XDG_CONFIG_HOME"},
      {"a relative HOME",
       XdgBase::Data,
       {{"HOME", "home"}},
       nullptr,
       "HOME is not an absolute path"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    const std::optional<fs::path> folder = PlayerFolder(c.base, error, From(c.env));
    if (c.folder) {
      // ASSERT rather than EXPECT, because the next line dereferences the optional.
      ASSERT_TRUE(folder) << error;
      EXPECT_EQ(folder->string(), c.folder);
    } else {
      EXPECT_FALSE(folder);
      EXPECT_TRUE(error.starts_with(c.reason)) << error;
    }
  }
}

TEST(MakeFolder, MakesWhatIsMissingForItsOwnerAlone) {
  ScratchFolder scratch;
  const fs::path kept = scratch.Path() / "kept";
  fs::create_directory(kept);
  // The mode is set outright, so the umask has no say in it. 0750 differs from the 0700 of new
  // folders, so a MakeFolder that also changed the folders it found would be caught.
  fs::permissions(kept, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  // Two levels are missing, so the mode of the folder made on the way is checked as well as that
  // of the last one.
  const fs::path wanted = kept / "share" / "zoks";
  std::string error;
  ASSERT_TRUE(MakeFolder(wanted, error)) << error;
  EXPECT_TRUE(fs::is_directory(wanted));
  EXPECT_EQ(ModeOf(kept / "share"), 0700u);
  EXPECT_EQ(ModeOf(wanted), 0700u);
  EXPECT_EQ(ModeOf(kept), 0750u) << "a folder that was there is left as it was";
  // The trailing slash gives the path an empty last part, which must not be taken for one more
  // folder to make. Asking for a folder that exists is a success.
  ASSERT_TRUE(MakeFolder(wanted.string() + "/", error)) << "made already: " << error;

  // A file where a folder should be.
  WriteBytes(scratch.Path() / "file", {1});
  // The error names the part that is in the way, `file`, and not the whole path that was asked
  // for.
  EXPECT_FALSE(MakeFolder(scratch.Path() / "file" / "zoks", error));
  EXPECT_EQ(error,
            "cannot create the folder " + (scratch.Path() / "file").string() + ": Not a directory");
}

// A program's folder laid out as a build (program and data/) or as an install (bin/ and
// share/games/zoks/), and the player's home, all inside one scratch folder.
struct Layout {
  // Owns everything below it: the folders go when the Layout does. As a ScratchFolder cannot be
  // copied, neither can a Layout.
  ScratchFolder scratch;
  // Nothing here makes the home or the player's folder; both are plain paths, so a test that finds
  // them on disk knows the code under test made them.
  fs::path home() const { return scratch.Path() / "home"; }
  fs::path player() const { return home() / ".local/share/zoks"; }
  // Makes the artwork folder and returns where the program would be. No program file is written,
  // since SetUpGameFiles is given the path alone.
  fs::path Build() const {
    fs::create_directories(scratch.Path() / "build/data");
    return scratch.Path() / "build/zoks";
  }
  // As Build, for the installed layout: from usr/bin/zoks the artwork is one level up, under
  // usr/share/games/zoks.
  fs::path Install() const {
    fs::create_directories(scratch.Path() / "usr/bin");
    fs::create_directories(scratch.Path() / "usr/share/games/zoks");
    return scratch.Path() / "usr/bin/zoks";
  }
};

struct Outcome {
  std::optional<GameFiles> files;
  // Set by SetUpGameFiles when it gives no files: the cases below expect 2 when the folders named
  // or found are no use, and 1 when the player's folder cannot be made.
  int status = 0;
  std::string messages;
};

// Calls SetUpGameFiles inside the test process, with a made-up environment and program path. The
// messages are collected in a string, so a test can compare them to the letter, or require that
// there are none.
Outcome Choose(const std::string& dataOption, const fs::path& program, const Env& env) {
  Outcome o;
  std::ostringstream err;
  o.files = SetUpGameFiles(dataOption, {From(env), program}, err, o.status);
  o.messages = err.str();
  return o;
}

TEST(GameFiles, ArtworkComesFromTheOptionTheVariableOrBesideTheProgram) {
  Layout l;
  const fs::path r = l.scratch.Path();
  const fs::path built = l.Build();
  const fs::path installed = l.Install();
  fs::create_directories(r / "shared");
  fs::create_directories(r / "art");
  const Env home{{"HOME", l.home().string()}};
  // HOME is kept beside ZOKS_DATA, because the variable moves the artwork alone; the scores and
  // screenshots still go to the player's folder.
  const Env withVariable{{"HOME", l.home().string()}, {"ZOKS_DATA", (r / "art").string()}};
  const std::string player = l.player().string();
  struct Case {
    const char* what;
    std::string dataOption;
    fs::path program;
    Env env;
    std::string art, score, shots;
  };
  // The build's own data folder exists in every case, so the variable and the option are seen to
  // win over a candidate that would have served. The last case sets all three sources at once.
  // With --data the pictures go straight into the folder, not into a screenshots folder below it.
  const Case cases[] = {
      {"a build", "", built, home, (r / "build/data").string(), player + "/Score.dat",
       player + "/screenshots"},
      {"an install", "", installed, home, (r / "usr/share/games/zoks").string(),
       player + "/Score.dat", player + "/screenshots"},
      {"ZOKS_DATA before the program's own", "", built, withVariable, (r / "art").string(),
       player + "/Score.dat", player + "/screenshots"},
      {"--data before all: one folder for everything", (r / "shared").string(), built, withVariable,
       (r / "shared").string(), (r / "shared/Score.dat").string(), (r / "shared").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome o = Choose(c.dataOption, c.program, c.env);
    // The files are read through the optional just below, so a failure has to end the test here,
    // with the program's message shown.
    ASSERT_TRUE(o.files) << o.messages;
    EXPECT_EQ(o.files->artFolder, c.art);
    EXPECT_EQ(o.files->scoreFile, c.score);
    EXPECT_EQ(o.files->screenshotFolder, c.shots);
    EXPECT_EQ(o.messages, "");
  }
  // The player's folder was made on first use, for the player alone; --data made none.
  EXPECT_EQ(ModeOf(l.player()), 0700u);
  EXPECT_FALSE(fs::exists(r / "shared/screenshots"));
}

TEST(GameFiles, AMissingFolderIsNamedInFull) {
  Layout l;
  const fs::path r = l.scratch.Path();
  WriteBytes(r / "file", {1});
  const Env home{{"HOME", l.home().string()}};
  struct Case {
    const char* what;
    std::string dataOption;
    Env env;
    int status;
    std::string message;
  };
  // Each case leaves a single thing wrong. Where the player's folder is at fault, ZOKS_DATA names
  // the scratch folder, which exists, so the search for the artwork passes and the run gets as far
  // as the player's files.
  const Case cases[] = {
      {"--data", (r / "nowhere").string(), home, 2,
       "zoks: cannot use the data folder " + (r / "nowhere").string() +
           ": No such file or directory\n"},
      {"--data naming a file", (r / "file").string(), home, 2,
       "zoks: cannot use the data folder " + (r / "file").string() + ": Not a directory\n"},
      {"ZOKS_DATA",
       "",
       {{"HOME", l.home().string()}, {"ZOKS_DATA", (r / "gone").string()}},
       2,
       "zoks: cannot use the data folder " + (r / "gone").string() +
           " named by ZOKS_DATA: No such file or directory\n"},
      {"nothing beside the program", "", home, 2,
       "zoks: no artwork beside the program: neither " + (r / "share/games/zoks").string() +
           " nor " + (r / "lone/data").string() +
           " is a folder; give the artwork folder with --data DIR or ZOKS_DATA\n"},
      {"no home",
       "",
       {{"ZOKS_DATA", r.string()}},
       2,
       "zoks: HOME is not set and neither is XDG_DATA_HOME, so there is no folder for the "
       "player's files; set HOME, or keep everything in one folder with --data DIR\n"},
      {"a file in the way of the player's folder",
       "",
       {{"XDG_DATA_HOME", (r / "file").string()}, {"ZOKS_DATA", r.string()}},
       1,
       "zoks: cannot create the folder " + (r / "file").string() +
           ": Not a directory; the scores need a folder (or keep them with --data DIR)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The folder `lone` is never made. Its path is enough to work out the two places looked at:
    // share/games/zoks beside `lone`, and data inside it.
    const Outcome o = Choose(c.dataOption, r / "lone/zoks", c.env);
    EXPECT_FALSE(o.files);
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.messages, c.message);
  }
}

TEST(GameFiles, AnOlderBuildsTableIsCopiedOnceAndKept) {
  Layout l;
  const fs::path program = l.Build();
  // Older builds kept the table in the artwork folder, so it is put in the build's data folder.
  const fs::path old = l.scratch.Path() / "build/data/Score.dat";
  const Bytes table(kTableBytes, 'a');
  // 70 bytes of 'b' and a '+' make 71, so a copy cut to the five records would differ from this
  // one.
  const Bytes tail = [] {
    Bytes b(kTableBytes, 'b');
    b.push_back('+');  // bytes behind the records come along too
    return b;
  }();
  WriteBytes(old, tail);
  const Env home{{"HOME", l.home().string()}};
  const fs::path now = l.player() / "Score.dat";

  // The first run finds no table in the player's folder, copies the old one and says so in one
  // line. The old file must come through unchanged, which is why both are read back below.
  Outcome o = Choose("", program, home);
  ASSERT_TRUE(o.files) << o.messages;
  EXPECT_EQ(o.messages, "zoks: the scores of " + old.string() + " are kept in " + now.string() +
                            " from now on; " + old.string() + " is left as it was\n");
  EXPECT_EQ(ReadBytes(now), tail);
  EXPECT_EQ(ReadBytes(old), tail);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(l.player())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"Score.dat"}) << "no temporary file is left";

  // Once the player has a table, the old one is never copied over it again.
  WriteBytes(now, table);
  o = Choose("", program, home);
  ASSERT_TRUE(o.files) << o.messages;
  EXPECT_EQ(o.messages, "");
  EXPECT_EQ(ReadBytes(now), table);
}

// The whole program, installed the way a build is laid out but in a folder of its own, run
// from the root folder with a private home: the artwork is found beside the program (not in
// the current folder), and the game's table lands in the player's folder.
TEST(GameFilesRun, TheProgramFindsItsArtworkAndKeepsTheScoresInTheHome) {
  GameFolder folder;
  folder.CopyArtwork();
  const fs::path bin = folder.data().parent_path() / "bin";
  fs::create_directories(bin);
  // The artwork is copied to where a build has it, in a data folder beside the program, and
  // neither --data nor ZOKS_DATA is given below, so the program has to find it by its own
  // location.
  fs::copy(folder.data(), bin / "data", fs::copy_options::recursive);
  std::error_code ec;
  // A hard link gives the program a second place without copying it. Links cannot cross file
  // systems, and the temporary folder is often on another one, so a failure falls back on a copy.
  fs::create_hard_link(ZOKS_BINARY_DIR "/zoks", bin / "zoks", ec);
  if (ec) fs::copy_file(ZOKS_BINARY_DIR "/zoks", bin / "zoks");
  const fs::path home = folder.data().parent_path() / "home";
  folder.WriteKeys(PlayOneGame());
  const std::string keys = folder.keys().string();
  // The shell takes the word after the script as $0, here "sh", and the rest as "$@": the program
  // and its options, passed on unsplit. Thanks to exec the program takes the shell's place, so its
  // exit status is the one reported.
  const RunResult run = RunProgram(
      {"/bin/sh", "-c", "cd / && exec \"$@\"", "sh", (bin / "zoks").string(), "--headless",
       "--monitor", "C", "--seed", "1", "--until", "900", "--keys", keys},
      std::nullopt,
      {{"HOME", home.string()}, {"XDG_DATA_HOME", std::nullopt}, {"ZOKS_DATA", std::nullopt}});
  EXPECT_EQ(run.status, 0) << run.messages;
  EXPECT_EQ(run.messages, "");
  const fs::path score = home / ".local/share/zoks/Score.dat";
  ASSERT_TRUE(fs::exists(score));
  EXPECT_EQ(fs::file_size(score), kTableBytes);
  EXPECT_EQ(ModeOf(score.parent_path()), 0700u);
  // The artwork folder must stay as it was, as an installed one may not be writable.
  EXPECT_FALSE(fs::exists(bin / "data/Score.dat"));
}

// Files named on the command line by a relative path are named in full in the messages.
TEST(GameFilesRun, MessagesNameFilesByTheirFullPath) {
  GameFolder folder;
  folder.CopyArtwork();
  const fs::path here = folder.data().parent_path();
  const std::string game = ZOKS_BINARY_DIR "/zoks";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The expected texts are built on `here`, so a message that repeated the name as typed would
  // fail. "./no/such/sound.wav" must also lose its "./". The last two end in ": " because the
  // system's own reason follows.
  const Case cases[] = {
      {{"--keys", "missing.txt"},
       "zoks: " + (here / "missing.txt").string() + ": cannot read the key script\n"},
      {{"--until", "2", "--screenshot-at", "1:no/such/shot.png"},
       "zoks: screenshot cannot write " + (here / "no/such/shot.png").string() + ": "},
      {{"--until", "2", "--wav", "./no/such/sound.wav"},
       "zoks: cannot write the sound: " + (here / "no/such/sound.wav").string() + ": "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // The shell takes `here` as $0 and changes to it. The "x" is $1, which shift drops, so that
    // "$@" begins with the game. The game then starts in `here`, the folder the relative names are
    // meant from.
    std::vector<std::string> args = {"/bin/sh",
                                     "-c",
                                     "cd \"$0\" && shift && exec \"$@\"",
                                     here.string(),
                                     "x",
                                     game,
                                     "--headless",
                                     "--monitor",
                                     "C",
                                     "--data",
                                     folder.data().string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult run = RunProgram(args);
    EXPECT_TRUE(run.messages.find(c.message) != std::string::npos) << run.messages;
  }
}

// The bad-input table's rows for the folders: each ends before the game starts, naming the
// folder in full, with nothing written.
TEST(BadFolders, AnUnwritablePlayersFolderEndsTheRunBeforeItStarts) {
  GameFolder folder;
  folder.CopyArtwork();
  const fs::path locked = folder.data().parent_path() / "locked";
  fs::create_directory(locked);
  // Permission bits do not stop root, so a read-only mode may not be enough. Where the folder
  // cannot be locked the test is skipped, because the run would succeed and prove nothing.
  if (!MakeReadOnly(locked)) {
    GTEST_SKIP() << "cannot make a folder read-only here (root on a file system without chattr +i)";
  }
  folder.WriteKeys(kLeaveAtOnce);
  const RunResult run = RunProgram(
      {ZOKS_BINARY_DIR "/zoks", "--headless", "--monitor", "C", "--keys", folder.keys().string()},
      std::nullopt, {{"XDG_DATA_HOME", locked.string()}, {"ZOKS_DATA", folder.data().string()}});
  // Taken off right after the run and before any check, so the folder can be removed however the
  // checks turn out.
  SetImmutable(locked, false);
  EXPECT_EQ(run.status, 1);
  const std::string want = "zoks: cannot create the folder " + (locked / "zoks").string() + ": ";
  EXPECT_TRUE(run.messages.starts_with(want)) << run.messages;
  // The beginning and the end are compared separately, as the system's reason between them may
  // differ with the way the folder was locked.
  EXPECT_TRUE(run.messages.ends_with("; the scores need a folder (or keep them with --data DIR)\n"))
      << run.messages;
  EXPECT_FALSE(fs::exists(locked / "zoks"));
}

TEST(BadFolders, WithoutHomeTheRunEndsUnlessAFolderIsGiven) {
  GameFolder folder;
  folder.CopyArtwork();
  folder.WriteKeys(kLeaveAtOnce);
  const std::vector<std::string> args = {
      ZOKS_BINARY_DIR "/zoks", "--headless", "--monitor", "C", "--keys", folder.keys().string()};
  // ZOKS_DATA names good artwork, so the missing home is all that is left to stop the run.
  const EnvChanges noHome = {{"HOME", std::nullopt},
                             {"XDG_DATA_HOME", std::nullopt},
                             {"ZOKS_DATA", folder.data().string()}};
  RunResult run = RunProgram(args, std::nullopt, noHome);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.messages,
            "zoks: HOME is not set and neither is XDG_DATA_HOME, so there is no folder for the "
            "player's files; set HOME, or keep everything in one folder with --data DIR\n");
  EXPECT_FALSE(fs::exists(folder.score()));

  // With --data the one folder holds everything, and HOME is not needed.
  std::vector<std::string> withData = args;
  withData.insert(withData.end(), {"--data", folder.data().string()});
  // The environment is the same as before; --data alone makes the difference. Leaving at once
  // still writes a whole table of 5 x 14 = 70 bytes.
  run = RunProgram(withData, std::nullopt, noHome);
  EXPECT_EQ(run.status, 0) << run.messages;
  EXPECT_EQ(fs::file_size(folder.score()), kTableBytes);
}

TEST(BadFolders, AMissingArtworkFolderIsRefused) {
  GameFolder folder;
  folder.WriteKeys(kLeaveAtOnce);
  const fs::path lone = folder.data().parent_path() / "lone";
  fs::create_directories(lone);
  std::error_code ec;
  fs::create_hard_link(ZOKS_BINARY_DIR "/zoks", lone / "zoks", ec);
  if (ec) fs::copy_file(ZOKS_BINARY_DIR "/zoks", lone / "zoks");
  const fs::path home = folder.data().parent_path() / "home";
  struct Case {
    const char* what;
    std::string program;
    std::optional<std::string> variable;
    std::string message;
  };
  // The first case runs the program where it was built, so artwork may well lie beside it. A bad
  // ZOKS_DATA must still end the run rather than fall back on that artwork.
  const Case cases[] = {
      {"ZOKS_DATA naming nothing", ZOKS_BINARY_DIR "/zoks", (folder.data() / "gone").string(),
       "zoks: cannot use the data folder " + (folder.data() / "gone").string() +
           " named by ZOKS_DATA: No such file or directory\n"},
      {"a program without its artwork", (lone / "zoks").string(), std::nullopt,
       "zoks: no artwork beside the program: neither " +
           (lone.parent_path() / "share/games/zoks").string() + " nor " + (lone / "data").string() +
           " is a folder; give the artwork folder with --data DIR or ZOKS_DATA\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RunResult run = RunProgram(
        {c.program, "--headless", "--monitor", "C", "--keys", folder.keys().string()}, std::nullopt,
        {{"HOME", home.string()}, {"XDG_DATA_HOME", std::nullopt}, {"ZOKS_DATA", c.variable}});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.messages, c.message);
    // The artwork is looked for before the player's folder is made, so a refused run leaves no
    // empty home behind.
    EXPECT_FALSE(fs::exists(home));
  }
}

}  // namespace
}  // namespace zoks::test

namespace zoks::test {
namespace {

// A data folder whose full path is longer than the system takes in one name (6,000 characters,
// reached a folder at a time and given as "--data ." from inside it): the artwork is read and
// the table saved through the folder held open, never by the full path.
TEST(GameFilesRun, AFolderDeeperThanAPathCanNameKeepsItsTable) {
  GameFolder folder;
  folder.CopyArtwork();
  folder.WriteKeys(PlayOneGame());
  // The way back is kept as an open folder, since the current directory belongs to the whole test
  // process and the later tests rely on it.
  const int back = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(back, 0);
  ASSERT_EQ(chdir(folder.root().c_str()), 0);
  // 30 names of 200 characters make 6,000, past the 4,096 bytes Linux takes in one path, while
  // each name stays below the usual limit of 255 for a single one.
  const std::string part(200, 'd');
  constexpr int kDepth = 30;
  // Counts the levels entered, so that the way out below climbs as many as were really made.
  int made = 0;
  for (; made < kDepth; ++made) {
    if (mkdir(part.c_str(), 0700) != 0 || chdir(part.c_str()) != 0) break;
  }
  RunResult run;
  uintmax_t size = 0;
  // A failure to get deep enough is not asserted yet: leaving the test here would leave the
  // process in the deep folder with the clean-up undone.
  if (made == kDepth) {
    for (const auto& entry : fs::directory_iterator(folder.data())) {
      fs::copy_file(entry.path(), entry.path().filename());
    }
    run = RunProgram({ZOKS_BINARY_DIR "/zoks", "--headless", "--seed", "1", "--until", "900",
                      "--monitor", "C", "--data", ".", "--keys", folder.keys().string()});
    std::error_code ec;
    // On failure file_size gives the largest uintmax_t and not 0, but either differs from 70, so a
    // missing table fails the check below.
    size = fs::file_size("Score.dat", ec);
    // rmdir takes empty folders alone, so the deepest one is cleared of the artwork and the table
    // first.
    for (const auto& entry : fs::directory_iterator(".")) fs::remove(entry.path().filename());
  }
  // The scratch folder's own removal names every file by its full path: the deep part goes here.
  for (int k = 0; k < made; ++k) {
    EXPECT_EQ(chdir(".."), 0);
    rmdir(part.c_str());
  }
  EXPECT_EQ(fchdir(back), 0);
  close(back);
  // From here a failed ASSERT may end the test, as the current directory is back and the
  // descriptor closed.
  ASSERT_EQ(made, kDepth) << "cannot make the deep folder here";
  EXPECT_EQ(run.status, 0) << run.messages;
  EXPECT_TRUE(OnlyWarnings(run.messages)) << run.messages;
  EXPECT_EQ(size, kTableBytes) << run.messages;
}

}  // namespace
}  // namespace zoks::test
