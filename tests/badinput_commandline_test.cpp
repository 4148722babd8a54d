// Bad command lines and key scripts of zoks, and bad PNG files given to zoks-art import: each
// is refused with a message naming what is wrong, and nothing is changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/BadInputRun.h"

namespace zoks::test {
namespace {

// Runs the built zoks and zoks-art programs with bad input and judges them from outside, by exit
// status, message text and the files left behind. Most tests walk a table of cases, each pairing
// an input with a piece of the expected message. Status 2 stands for input refused before any
// work; the test of unwritable outputs expects 1 instead, because there the game is played and
// only an output is lost. Tests that need files make their own GameFolder, and write the key
// script into it before the program starts.
TEST(BadCommandLine, BadOptionsAreRefusedWithTheirReason) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--bogus"}, "zoks: unknown option '--bogus'"},
      {{"--monitor", "X"}, "zoks: --monitor takes C or M, not 'X'"},
      {{"--monitor"}, "zoks: --monitor needs a value"},
      {{"--seed", "-4"}, "zoks: --seed takes a whole number, not '-4'"},
      {{"--data", ""}, "zoks: --data takes a folder, not an empty name"},
      {{"--scale", "99"}, "zoks: --scale takes a whole number from 1 to 16, not '99'"},
      {{"--aspect", "wide"}, "zoks: --aspect takes on or off, not 'wide'"},
      {{"--headless", "--until", "soon"}, "zoks: --until takes seconds, not 'soon'"},
      {{"--headless", "--screenshot-at", "5"},
       "zoks: --screenshot-at takes SECONDS:FILE.png, not '5'"},
      {{"--keys", "k.txt"},
       "zoks: --keys, --until, --screenshot-at and --wav belong to --headless"},
      {{"--headless", "--replay", "r.keys"},
       "zoks: --replay plays in the window; replay headless with --keys"},
      {{"--replay", "r.keys", "--record", "k.txt"},
       "zoks: --replay and --record cannot be used together"},
      {{"--attract", "soon"}, "zoks: --attract takes whole seconds from 0 to 86400, not 'soon'"},
  };
  for (const Case& c : cases) {
    // The program's path comes first in the list and the case's options after it; the path is
    // joined from two adjacent string literals, so ZOKS_BINARY_DIR has to be a quoted literal.
    std::vector<std::string> args = {ZOKS_BINARY_DIR "/zoks"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult run = RunProgram(args);
    // The trace covers only the checks below it, and tells which case of the table failed.
    SCOPED_TRACE(c.message);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(Has(run.messages, c.message)) << run.messages;
    // The usage follows, so the player sees what would have been right.
    EXPECT_TRUE(Has(run.messages, "--headless")) << run.messages;
  }
}

// A headless run records nothing: --record there is refused rather than leaving no file.
TEST(BadCommandLine, ARecordingOfAHeadlessRunIsRefused) {
  GameFolder folder;
  folder.WriteKeys(kLeaveAtOnce);
  const fs::path recording = folder.data() / "run.keys";
  const RunResult run = RunProgram({ZOKS_BINARY_DIR "/zoks", "--headless", "--monitor", "C",
                                    "--keys", folder.keys().string(), "--data",
                                    folder.data().string(), "--record", recording.string()});
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(Has(run.messages, "zoks: --record records a game played in the window"))
      << run.messages;
  EXPECT_FALSE(fs::exists(recording));
}

TEST(BadCommandLine, AMissingDataFolderIsRefused) {
  GameFolder folder;
  folder.WriteKeys(kLeaveAtOnce);
  // Only the last part of the path is missing, its parent being there, so the system's own reason
  // is "No such file or directory", which the message has to carry along with the folder's name.
  const RunResult run =
      RunProgram({ZOKS_BINARY_DIR "/zoks", "--headless", "--monitor", "C", "--keys",
                  folder.keys().string(), "--data", (folder.data() / "nowhere").string()});
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(Has(run.messages, "zoks: cannot use the data folder ")) << run.messages;
  EXPECT_TRUE(Has(run.messages, "nowhere: No such file or directory")) << run.messages;
  EXPECT_FALSE(fs::exists(folder.score()));
}

TEST(BadCommandLine, BadKeyScriptsAreRefusedBeforeTheGameStarts) {
  struct Case {
    std::string script;
    const char* message;
  };
  // Lines count from 1, and in the first case a good line comes before the bad one, so the script
  // has to be checked as a whole and not as it is played. The last script is given a length of 13:
  // its twelve characters and the literal's closing NUL. Its message is matched only up to the
  // opening quote, which leaves open how the unprintable bytes are shown.
  const Case cases[] = {
      {"1 Left\n2 Lft\n", "keys.txt: line 2: unknown key 'Lft'"},
      {"soon Enter\n", "keys.txt: line 1: 'soon' is not a time in seconds"},
      {"1 \"abc\n", "keys.txt: line 1: a quoted text is not closed"},
      {"3\n", "keys.txt: line 1: a time without keys"},
      {std::string("1 \x01\xff\x80 Enter\n", 13), "keys.txt: line 1: unknown key '"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // A fresh folder for each case, so that a score file found below can only come from this run.
    GameFolder folder;
    folder.WriteKeys(c.script);
    const RunResult run = RunZoks(folder);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(Has(run.messages, c.message)) << run.messages;
    // Refused before the game began: no score file was made.
    EXPECT_FALSE(fs::exists(folder.score()));
  }
  GameFolder folder;
  const RunResult run = RunZoks(folder);  // the script was never written
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(Has(run.messages, "keys.txt: cannot read the key script")) << run.messages;
}

// A recording that would not replay the same is refused before any window opens, with the
// reason; the player's table is not touched.
TEST(BadCommandLine, RecordingsThatWouldNotReplayTheSameAreRefused) {
  struct Case {
    std::string recording;
    const char* message;
  };
  const std::string head = "# build: zoks 1.0.0\n# plays: 1\n";
  const Case cases[] = {
      {"1 Enter\n", "keys.txt: not a recording (it names no seed)"},
      {"# build: zoks 0.9.0\n# plays: 0\n# seed: 4\n1 Enter\n",
       "keys.txt cannot be replayed: it was recorded by zoks 0.9.0, which plays otherwise than "
       "this build (play 0, this build plays 1); it would not replay the same"},
      {"# seed: 4\n1 Enter\n", "it was recorded by a build that does not say which"},
      {head + "# seed: four\n1 Enter\n", "keys.txt: the seed 'four' is not a number"},
      {head + "# seed: 4\n# monitor: X\n1 Enter\n",
       "keys.txt: the monitor answer 'X' is neither C nor M"},
      {head + "# seed: 4\n# table: 0g\n1 Enter\n",
       "keys.txt: its score table is not one of hexadecimal bytes"},
      {head + "# seed: 4\n1 Lft\n", "keys.txt: line 4: unknown key 'Lft'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    GameFolder folder;
    folder.WriteKeys(c.recording);
    // There is no --headless here, since it is refused together with --replay; the run would open
    // a window if the recording were accepted.
    const RunResult run = RunProgram({ZOKS_BINARY_DIR "/zoks", "--data", folder.data().string(),
                                      "--replay", folder.keys().string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(Has(run.messages, c.message)) << run.messages;
    EXPECT_FALSE(fs::exists(folder.score()));
  }
}

TEST(BadCommandLine, UnwritableOutputsAreNamedAndTheRunGoesOn) {
  GameFolder folder;
  folder.WriteKeys(kLeaveAtOnce);
  // The folder "no" does not exist, so neither no/such.png nor no/such.wav can be created. Unlike
  // a read-only folder, this also holds for root.
  const std::string nowhere = (folder.data() / "no" / "such").string();
  const RunResult run =
      RunZoks(folder, {"--screenshot-at", "1:" + nowhere + ".png", "--wav", nowhere + ".wav"});
  // The game itself ended well and saved the table; the missing sound makes the status 1.
  EXPECT_EQ(run.status, 1) << run.messages;
  EXPECT_TRUE(Has(run.messages, "zoks: screenshot ")) << run.messages;
  EXPECT_TRUE(Has(run.messages, "zoks: cannot write the sound: ")) << run.messages;
  // The size of a missing file throws, so this checks both that the table was saved and that it is
  // whole.
  EXPECT_EQ(fs::file_size(folder.score()), kTableBytes);
}

// zoks-art import refuses a file that is not a usable palette PNG and leaves the artwork file
// as it was.
TEST(BadCommandLine, ImportRefusesBadPngFilesAndKeepsTheArtwork) {
  GameFolder folder;
  folder.CopyArtwork();
  // The PNG lies beside the game folder, not among the artwork.
  const fs::path png = folder.data().parent_path() / "in.png";
  const fs::path art = ZOKS_BINARY_DIR "/zoks-art";
  // A real export of the zoks, to damage.
  ASSERT_EQ(RunProgram({art, "export", (folder.data() / "Ball.pac").string(), png.string()}).status,
            0);
  // Kept in memory, because every case below overwrites in.png.
  const Bytes exported = ReadBytes(png);
  struct Case {
    const char* what;
    Bytes file;
    const char* target;
    const char* message;
  };
  // Keeps the first half, rounded down: 1001 bytes would leave 500.
  Bytes cut(exported.begin(), exported.begin() + static_cast<std::ptrdiff_t>(exported.size() / 2));
  Bytes flipped = exported;
  // XOR with a value other than zero always changes the byte, for example 0x00 to 0x55, while the
  // length stays the same. PNG keeps a checksum for each chunk, by which such damage can be
  // noticed.
  flipped[exported.size() / 2] ^= 0x55;
  // For the two damaged files only the file's name is expected, not the wording of the reason. The
  // last case is an undamaged export, refused because its target is a picture and needs another
  // size.
  const Case cases[] = {
      {"an empty file", {}, "Ball.pac", "not a PNG file"},
      {"text", {'h', 'e', 'l', 'l', 'o'}, "Ball.pac", "not a PNG file"},
      {"half a PNG", cut, "Ball.pac", "in.png: "},
      {"a damaged byte", flipped, "Ball.pac", "in.png: "},
      {"a zok as a picture", exported, "Pic1.pac", "a picture is 320 x 200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(png, c.file);
    const fs::path target = folder.data() / c.target;
    // Read anew for each case, so that the comparison shows what this one import did to its
    // target.
    const Bytes before = ReadBytes(target);
    const RunResult run = RunProgram({art, "import", png.string(), target.string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(Has(run.messages, std::string("zoks-art: ")) && Has(run.messages, c.message))
        << run.messages;
    EXPECT_EQ(ReadBytes(target), before);
  }
}

}  // namespace
}  // namespace zoks::test
