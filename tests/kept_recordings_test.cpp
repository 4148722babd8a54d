// The recordings a player keeps of each game: their names, the best ten kept and the rest
// pruned, foreign files left alone, a folder that takes none said once, and each kept file
// replaying its game by itself to the same end.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/GameFiles.h"
#include "app/HeadlessRun.h"
#include "app/KeptRecordings.h"
#include "app/Options.h"
#include "game/Attract.h"
#include "game/Flow.h"
#include "game/Recording.h"
#include "platform/Keys.h"
#include "platform/headless/HeadlessPc.h"
#include "scores/Scores.h"
#include "tests/GoldenRuns.h"
#include "tests/TestKit.h"

namespace zoks {
namespace {

namespace fs = std::filesystem;

// --- Names ---------------------------------------------------------------------------------------

struct NameCase {
  const char* label;
  LocalTime when;
  int score;
  const char* typed;
  int copy;
  const char* file;
  const char* name;  // the name the file keeps
};
void PrintTo(const NameCase& c, std::ostream* os) {
  *os << c.label;
}

class KeptName : public ::testing::TestWithParam<NameCase> {};

TEST_P(KeptName, TakesTheSafePartOfTheNameAndReadsBack) {
  const NameCase& c = GetParam();
  const std::string file = KeptRecordingName(c.when, c.score, c.typed, c.copy);
  EXPECT_EQ(file, c.file);
  const std::optional<KeptRecordingParts> parts = ParseKeptRecordingName(file);
  ASSERT_TRUE(parts) << file;
  EXPECT_EQ(parts->score, c.score);
  EXPECT_EQ(parts->name, c.name);
  EXPECT_EQ(parts->copy, c.copy);
  EXPECT_EQ(parts->when, std::string(c.file).substr(0, 19));
}

constexpr LocalTime kWinter{2026, 12, 21, 14, 33, 5};
constexpr LocalTime kSpring{2027, 3, 4, 5, 6, 7};

INSTANTIATE_TEST_SUITE_P(
    Names, KeptName,
    ::testing::Values(
        NameCase{"plain", kWinter, 12345, "KIM", 1, "2026-12-21_14-33-05_012345_KIM.keys", "KIM"},
        NameCase{"no_name", kSpring, 0, "", 1, "2027-03-04_05-06-07_000000.keys", ""},
        NameCase{"blanks_only", kSpring, 7, "   ", 1, "2027-03-04_05-06-07_000007.keys", ""},
        NameCase{"a_blank_inside", kWinter, 2744, "Ann Lee", 1,
                 "2026-12-21_14-33-05_002744_AnnLee.keys", "AnnLee"},
        NameCase{"letters_beyond_ascii", kWinter, 50, "Zo\xc3\xab", 1,
                 "2026-12-21_14-33-05_000050_Zo.keys", "Zo"},
        NameCase{"path_characters", kWinter, 50, "../a/b\\c:d*?", 1,
                 "2026-12-21_14-33-05_000050_abcd.keys", "abcd"},
        NameCase{"dots_and_quotes_alone", kWinter, 50, ".\"'.|<>", 1,
                 "2026-12-21_14-33-05_000050.keys", ""},
        NameCase{"dashes_and_underscores", kWinter, 50, "Ann-Marie_2", 1,
                 "2026-12-21_14-33-05_000050_Ann-Marie_2.keys", "Ann-Marie_2"},
        NameCase{"the_highest_score", kWinter, 32767, "Demo", 1,
                 "2026-12-21_14-33-05_032767_Demo.keys", "Demo"},
        NameCase{"a_second_game_of_the_same_second", kWinter, 100, "KIM", 2,
                 "2026-12-21_14-33-05_000100_KIM.2.keys", "KIM"},
        NameCase{"a_third_without_a_name", kWinter, 100, "", 3, "2026-12-21_14-33-05_000100.3.keys",
                 ""}),
    [](const auto& info) { return std::string(info.param.label); });

class ForeignName : public ::testing::TestWithParam<const char*> {};

TEST_P(ForeignName, IsNoneOfOurs) {
  EXPECT_FALSE(ParseKeptRecordingName(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(
    Names, ForeignName,
    ::testing::Values("Score.dat", "notes.keys", "Demo1.keys", "2026-12-21_14-33-05_012345_KIM.txt",
                      "2026-12-21_14-33-05_12345_KIM.keys", "2026-12-21_14-33-05_012345_.keys",
                      "2026-12-21_14-33-05_012345_K M.keys",
                      "2026-12-21_14-33-05_012345_KIM.keys.tmp-a1b2c3",
                      "2026-12-21_14-33-05_012345_KIM.1.keys",
                      "2026-12-21_14-33-05_012345_KIM.02.keys",
                      "2026-12-21-14-33-05_012345_KIM.keys", "x2026-12-21_14-33-05_012345.keys",
                      "2026-12-21_14-33-05_0123456.keys", ".keys"));

// --- Pruning -------------------------------------------------------------------------------------

// A kept recording's name: a game of that score that ended at that second of 14:00.
std::string At(int second, int score, const char* name = "", int copy = 1) {
  return KeptRecordingName({2026, 12, 21, 14, 0, second}, score, name, copy);
}

struct PruneCase {
  const char* label;
  std::vector<std::string> files;
  size_t keep;
  std::vector<std::string> left;
};
void PrintTo(const PruneCase& c, std::ostream* os) {
  *os << c.label;
}

std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class Prune : public ::testing::TestWithParam<PruneCase> {};

TEST_P(Prune, KeepsTheBestAndEveryForeignFile) {
  const PruneCase& c = GetParam();
  test::ScratchFolder folder("kept");
  for (const std::string& name : c.files) test::WriteBytes(folder / name, {'#', '\n'});
  std::string why;
  EXPECT_TRUE(PruneKeptRecordings(folder.Path(), c.keep, why)) << why;
  std::vector<std::string> left = c.left;
  std::sort(left.begin(), left.end());
  EXPECT_EQ(NamesIn(folder.Path()), left);
}

std::vector<std::string> ElevenScores() {
  std::vector<std::string> files;
  for (int k = 1; k <= 11; ++k) files.push_back(At(k, 100 * k));
  return files;
}
std::vector<std::string> AllBut(std::vector<std::string> files, size_t gone) {
  files.erase(files.begin() + static_cast<std::ptrdiff_t>(gone));
  return files;
}

INSTANTIATE_TEST_SUITE_P(
    Folders, Prune,
    ::testing::Values(
        PruneCase{
            "fewer_than_it_keeps", {At(1, 5), At(2, 50, "A")}, 10, {At(1, 5), At(2, 50, "A")}},
        PruneCase{"an_eleventh_takes_the_lowest_place", ElevenScores(), 10,
                  AllBut(ElevenScores(), 0)},
        PruneCase{"of_equal_scores_the_older_stays",
                  {At(9, 500, "New"), At(3, 500, "Old"), At(5, 900)},
                  2,
                  {At(5, 900), At(3, 500, "Old")}},
        PruneCase{"of_one_second_the_first_copy_stays",
                  {At(1, 500, "A", 2), At(1, 500, "A")},
                  1,
                  {At(1, 500, "A")}},
        PruneCase{"foreign_files_stay",
                  {At(1, 10), At(2, 20), At(3, 30), "Score.dat", "notes.txt", "Demo1.keys",
                   "2026-12-21_14-00-04_00040.keys", At(5, 1) + ".tmp-a1b2c3"},
                  1,
                  {At(3, 30), "Score.dat", "notes.txt", "Demo1.keys",
                   "2026-12-21_14-00-04_00040.keys", At(5, 1) + ".tmp-a1b2c3"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Prune, LeavesAFolderOrALinkOfOurNameAlone) {
  test::ScratchFolder folder("kept");
  test::WriteBytes(folder / At(1, 900), {'#'});
  test::WriteBytes(folder / "elsewhere.txt", {'x'});
  fs::create_directory(folder / At(2, 1));
  // A system that makes no links (Windows without the right to) tries the folder alone.
  std::error_code noLink;
  fs::create_symlink("elsewhere.txt", folder / At(3, 2), noLink);
  std::string why;
  EXPECT_TRUE(PruneKeptRecordings(folder.Path(), 1, why)) << why;
  EXPECT_EQ(NamesIn(folder.Path()).size(), noLink ? 3u : 4u);
  EXPECT_TRUE(fs::is_directory(folder / At(2, 1)));
  EXPECT_EQ(test::ReadBytes(folder / "elsewhere.txt"), test::Bytes{'x'});
}

TEST(Prune, SaysWhenTheFolderCannotBeRead) {
  test::ScratchFolder folder("kept");
  std::string why;
  EXPECT_FALSE(PruneKeptRecordings(folder / "missing", 10, why));
  EXPECT_NE(why.find("missing"), std::string::npos) << why;
}

// --- Whole runs ----------------------------------------------------------------------------------

// A headless run of the program: its options parsed as the command line gives them, its files
// chosen as the program chooses them.
struct RunResult {
  int status = -1;
  std::string messages;
};
RunResult RunZoksHeadless(std::vector<std::string> args) {
  args.insert(args.begin(), "zoks");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  std::string error;
  const std::optional<Options> options =
      ParseOptions(static_cast<int>(argv.size()), argv.data(), error);
  if (!options) throw std::runtime_error(error);
  std::ostringstream err;
  RunResult result;
  const std::optional<GameFiles> files =
      SetUpGameFiles(options->dataDir, {SystemEnv, {}}, err, result.status);
  if (!files) throw std::runtime_error(err.str());
  result.status = RunHeadless(*options, *files, err);
  result.messages = err.str();
  return result;
}

fs::path GoldenFolder() {
  return fs::path(ZOKS_SOURCE_DIR) / "tests" / "golden";
}

// A golden run's game folder: the artwork and the table it starts with (again, when it has the
// artwork already).
void PrepareGolden(const test::GoldenRun& run, const fs::path& data) {
  if (!fs::exists(data / "Pal.pat")) test::CopyArtwork(data);
  std::error_code ec;
  fs::remove(data / "Score.dat", ec);
  if (!run.table.empty()) test::WriteBytes(data / "Score.dat", test::Table(run.table));
}

// The golden run played again with the recordings kept.
RunResult PlayGolden(const test::GoldenRun& run, const fs::path& data,
                     std::vector<std::string> more = {}) {
  std::vector<std::string> args = {"--headless",
                                   "--seed",
                                   std::to_string(run.seed),
                                   "--keys",
                                   (GoldenFolder() / (run.name + ".keys")).string(),
                                   "--data",
                                   data.string(),
                                   "--record-games"};
  if (run.monitor) args.insert(args.end(), {"--monitor", std::string(1, run.monitor)});
  args.insert(args.end(), more.begin(), more.end());
  return RunZoksHeadless(args);
}

std::vector<std::string> KeptIn(const fs::path& data) {
  std::vector<std::string> names;
  for (const std::string& name : NamesIn(data / kRecordingsFolderName)) {
    if (ParseKeptRecordingName(name)) names.push_back(name);
  }
  return names;
}

// --- The game replayed by itself ---------------------------------------------------------------

// What the screen shows: video memory and palette.
struct Picture {
  std::vector<uint8_t> video;
  std::array<uint8_t, 768> palette{};
  bool operator==(const Picture&) const = default;
};
Picture PictureOf(const Pc& pc) {
  return {std::vector<uint8_t>(pc.VideoMemory(), pc.VideoMemory() + kScreenBytes), pc.Palette()};
}

Folder Held(const fs::path& path) {
  std::string why;
  const std::optional<Folder> folder = Folder::Open(path.string(), why);
  if (!folder) throw std::runtime_error(why);
  return *folder;
}

// A golden run played in the game itself, its games kept as the program keeps them, and the
// screen looked at at the moments given.
struct Played {
  std::vector<PlayedGame> games;
  std::vector<Picture> looks;
};
Played PlayInGame(const test::GoldenRun& run, const KeyScript& script, const fs::path& data,
                  const std::vector<int64_t>& lookAt = {},
                  std::optional<int64_t> quitAt = std::nullopt) {
  Played played;
  HeadlessPc pc;
  // The window closed, or Ctrl+C: the run saves what it has and ends.
  if (quitAt) pc.ScheduleAction(*quitAt, [](HeadlessPc&) { throw QuitRequest{}; });
  pc.FixSeed(run.seed);
  for (const ScriptedKey& k : script.keys) pc.ScheduleKey(k.atUs, k.key);
  for (const int64_t at : lookAt) {
    pc.ScheduleAction(at, [&played](HeadlessPc& p) { played.looks.push_back(PictureOf(p)); });
  }
  std::ostringstream warnings;
  Zoks z(pc, warnings);
  z.run.artFolder = Held(data);
  z.run.scoreFile = FilePlace((data / "Score.dat").string());
  if (run.monitor) {
    z.run.monitorAnswerGiven = true;
    z.run.monitorAnswer = std::string(1, run.monitor);
  }
  z.run.keepGame = [&played](const PlayedGame& game) { played.games.push_back(game); };
  pc.KeepKeyLog(true);
  test::RunUntil(z, pc, run.untilSeconds);
  return played;
}

class KeptRun : public ::testing::TestWithParam<const char*> {};

// The program keeps each game of a run as the game gives it over, in a file named by its score
// and name; the game's table holds each named game under that name; and each file replays by
// itself on another game folder, to the end of its game, keeping nothing.
TEST_P(KeptRun, KeepsEachGameUnderItsScoreAndNameAndEachReplaysByItself) {
  const test::GoldenRun run =
      test::ReadGoldenRun(GoldenFolder() / (GetParam() + std::string(".run")));
  KeyScript script;
  std::string why;
  ASSERT_TRUE(LoadKeyScript((GoldenFolder() / (run.name + ".keys")).string(), script, why)) << why;
  test::ScratchFolder data("kept");
  PrepareGolden(run, data.Path());
  const Played inGame = PlayInGame(run, script, data.Path());
  std::vector<std::pair<int, std::string>> want;
  for (const PlayedGame& game : inGame.games) want.emplace_back(game.score, SafeName(game.name));
  ASSERT_FALSE(want.empty());

  PrepareGolden(run, data.Path());
  const RunResult played = PlayGolden(run, data.Path());
  ASSERT_EQ(played.status, run.wantExit) << played.messages;
  EXPECT_EQ(played.messages, "");
  const std::vector<std::string> kept = KeptIn(data.Path());
  std::vector<std::pair<int, std::string>> games;
  for (const std::string& file : kept) {
    const KeptRecordingParts parts = *ParseKeptRecordingName(file);
    games.emplace_back(parts.score, parts.name);
  }
  // The files are named for the wall-clock moment each game ended: a run that crosses a second
  // lists them in another order than by score.
  std::sort(games.begin(), games.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(games, want);
  EXPECT_EQ(NamesIn(data / kRecordingsFolderName).size(), kept.size())
      << "something else was left in the folder";
  const test::Bytes table = test::ReadBytes(data / "Score.dat");
  for (const PlayedGame& game : inGame.games) {
    if (game.name.empty()) continue;
    bool found = false;
    for (size_t at = 0; at + kScoreRecordBytes <= table.size(); at += kScoreRecordBytes) {
      found |= test::Record(static_cast<int16_t>(game.score), game.name) ==
               test::Bytes(table.begin() + static_cast<std::ptrdiff_t>(at),
                           table.begin() + static_cast<std::ptrdiff_t>(at + kScoreRecordBytes));
    }
    EXPECT_TRUE(found) << "the table lacks " << game.score << " " << game.name;
  }

  for (const std::string& file : kept) {
    SCOPED_TRACE(file);
    const fs::path path = data / kRecordingsFolderName / file;
    Recording recording;
    ASSERT_TRUE(ReadRecording(path.string(), recording, why)) << why;
    ASSERT_TRUE(recording.game);
    ASSERT_TRUE(recording.script.Note("score"));
    EXPECT_EQ(*recording.script.Note("score"), std::to_string(ParseKeptRecordingName(file)->score));
    test::ScratchFolder other("kept-replay");
    test::CopyArtwork(other.Path());
    const RunResult replayed = RunZoksHeadless(
        {"--headless", "--keys", path.string(), "--data", other.Path().string(), "--record-games"});
    EXPECT_EQ(replayed.status, 0) << replayed.messages;
    EXPECT_EQ(replayed.messages, "");
    EXPECT_FALSE(fs::exists(other / kRecordingsFolderName));
    // The empty table it began with, saved as it was read: no entry won.
    const test::Bytes saved = test::ReadBytes(other / "Score.dat");
    EXPECT_TRUE(std::all_of(saved.begin(), saved.end(), [](uint8_t b) { return b == 0; }));
  }
}

INSTANTIATE_TEST_SUITE_P(Golden, KeptRun,
                         ::testing::Values("levels-esc", "mono-chains-name", "demo-3"),
                         [](const auto& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// A folder holding ten recordings already: the new game takes its place by score, the lowest
// goes, and the files that are not ours stay.
struct TenthCase {
  const char* label;
  std::vector<int> offsets;  // the scores of the ten there before, from the new game's score
  bool newKept;
  std::optional<int> gone;  // the offset of the old one that goes; none: the new one goes
};
void PrintTo(const TenthCase& c, std::ostream* os) {
  *os << c.label;
}
class EleventhGame : public ::testing::TestWithParam<TenthCase> {};

TEST_P(EleventhGame, PrunesTheLowestAndLeavesForeignFiles) {
  const test::GoldenRun run = test::ReadGoldenRun(GoldenFolder() / "mono-chains-name.run");
  KeyScript script;
  std::string why;
  ASSERT_TRUE(LoadKeyScript((GoldenFolder() / (run.name + ".keys")).string(), script, why)) << why;
  test::ScratchFolder data("kept");
  PrepareGolden(run, data.Path());
  const Played inGame = PlayInGame(run, script, data.Path());
  ASSERT_EQ(inGame.games.size(), 1u);
  const int score = inGame.games[0].score;
  ASSERT_GT(score, 200);

  PrepareGolden(run, data.Path());
  const fs::path folder = data / kRecordingsFolderName;
  fs::create_directory(folder);
  std::vector<int> oldScores;
  for (size_t k = 0; k < GetParam().offsets.size(); ++k) {
    oldScores.push_back(score + GetParam().offsets[k]);
    test::WriteBytes(folder / KeptRecordingName({2020, 1, 1, 0, 0, static_cast<int>(k)},
                                                oldScores.back(), "Old"),
                     {'#', '\n'});
  }
  const std::vector<std::string> foreign = {"Score.dat", "mine.keys", "README"};
  for (const std::string& name : foreign) test::WriteBytes(folder / name, {'x'});

  const RunResult played = PlayGolden(run, data.Path());
  ASSERT_EQ(played.status, 0) << played.messages;
  const std::vector<std::string> kept = KeptIn(data.Path());
  EXPECT_EQ(kept.size(), kKeptRecordings);
  bool newThere = false;
  std::vector<int> oldLeft;
  for (const std::string& file : kept) {
    const KeptRecordingParts parts = *ParseKeptRecordingName(file);
    if (parts.name == "Old") {
      oldLeft.push_back(parts.score);
    } else {
      newThere = true;
      EXPECT_EQ(parts.score, score);
    }
  }
  EXPECT_EQ(newThere, GetParam().newKept);
  if (GetParam().gone)
    oldScores.erase(std::find(oldScores.begin(), oldScores.end(), score + *GetParam().gone));
  std::sort(oldScores.begin(), oldScores.end());
  std::sort(oldLeft.begin(), oldLeft.end());
  EXPECT_EQ(oldLeft, oldScores);
  for (const std::string& name : foreign) {
    EXPECT_EQ(test::ReadBytes(folder / name), test::Bytes{'x'}) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Folders, EleventhGame,
    ::testing::Values(TenthCase{"the_lowest_old_one_goes",
                                {900, 800, 700, 600, 500, 400, 300, 200, -100, 950},
                                true,
                                -100},
                      TenthCase{"the_new_one_is_the_lowest",
                                {900, 800, 700, 600, 500, 400, 300, 200, 1, 950},
                                false,
                                std::nullopt},
                      TenthCase{"an_old_one_of_equal_score_stays",
                                {900, 800, 700, 600, 500, 400, 300, 200, 0, 950},
                                false,
                                std::nullopt}),
    [](const auto& info) { return std::string(info.param.label); });

// A recordings folder that cannot be made: said once, and the run goes on and saves its table.
TEST(KeptRecordings, AFolderThatCannotBeMadeIsSaidOnceAndTheGameGoesOn) {
  const test::GoldenRun run = test::ReadGoldenRun(GoldenFolder() / "levels-esc.run");
  test::ScratchFolder data("kept");
  PrepareGolden(run, data.Path());
  test::WriteBytes(data.Path() / kRecordingsFolderName, {'x'});
  const RunResult played = PlayGolden(run, data.Path());
  EXPECT_EQ(played.status, 0) << played.messages;
  const std::string said = "zoks: the game's recording is not kept: ";
  const size_t first = played.messages.find(said);
  ASSERT_NE(first, std::string::npos) << played.messages;
  EXPECT_EQ(played.messages.find(said, first + 1), std::string::npos) << played.messages;
  EXPECT_NE(played.messages.find(kRecordingsFolderName), std::string::npos) << played.messages;
  EXPECT_EQ(test::ReadBytes(data / kRecordingsFolderName), test::Bytes{'x'});
  // The game's table is saved as the golden run saves it.
  const test::Bytes table = test::ReadBytes(data / "Score.dat");
  ASSERT_GE(table.size(), kScoreTableBytes);
  for (size_t k = 0; k < run.wantNames.size(); ++k) {
    const std::string name(
        table.begin() + static_cast<std::ptrdiff_t>(k * kScoreRecordBytes + 2),
        table.begin() + static_cast<std::ptrdiff_t>((k + 1) * kScoreRecordBytes));
    EXPECT_EQ(name.substr(0, run.wantNames[k].size()), run.wantNames[k]);
  }
}

// Without the setting nothing is kept, and a whole-run recording replayed keeps nothing either
// when the setting is off.
TEST(KeptRecordings, NoneWithoutTheSetting) {
  const test::GoldenRun run = test::ReadGoldenRun(GoldenFolder() / "mono-chains-name.run");
  test::ScratchFolder data("kept");
  PrepareGolden(run, data.Path());
  const RunResult played = RunZoksHeadless(
      {"--headless", "--seed", std::to_string(run.seed), "--keys",
       (GoldenFolder() / "mono-chains-name.keys").string(), "--data", data.Path().string()});
  EXPECT_EQ(played.status, 0) << played.messages;
  EXPECT_FALSE(fs::exists(data / kRecordingsFolderName));
}

// A run ended from outside keeps the game that is over, under the name typed so far; a game
// still in play is not over and is not kept.
struct QuitCase {
  const char* label;
  double quitAt;
  std::vector<std::string> names;  // of the games kept
};
void PrintTo(const QuitCase& c, std::ostream* os) {
  *os << c.label;
}
class QuitRun : public ::testing::TestWithParam<QuitCase> {};

TEST_P(QuitRun, KeepsTheGameOverUnderTheNameTypedSoFar) {
  const test::GoldenRun run = test::ReadGoldenRun(GoldenFolder() / "mono-chains-name.run");
  KeyScript script;
  std::string why;
  ASSERT_TRUE(LoadKeyScript((GoldenFolder() / (run.name + ".keys")).string(), script, why)) << why;
  test::ScratchFolder data("kept");
  PrepareGolden(run, data.Path());
  const Played played =
      PlayInGame(run, script, data.Path(), {}, std::llround(GetParam().quitAt * 1e6));
  std::vector<std::string> names;
  for (const PlayedGame& game : played.games) {
    names.push_back(game.name);
    EXPECT_GT(game.score, 0);
    EXPECT_FALSE(game.keys.empty());
  }
  EXPECT_EQ(names, GetParam().names);
}

// The golden run types "Ann" from 183 s (An, x, Backspace, a digit the board does not take, n),
// then " Lee" at 184 s, and Enter at 186 s; its game is over at 178.8 s.
INSTANTIATE_TEST_SUITE_P(Moments, QuitRun,
                         ::testing::Values(QuitCase{"in_play", 100.0, {}},
                                           QuitCase{"in_the_fill", 177.0, {}},
                                           QuitCase{"on_the_board_before_a_letter", 182.0, {""}},
                                           QuitCase{"half_the_name_typed", 183.9, {"Ann"}},
                                           QuitCase{"after_the_name", 190.0, {"Ann Lee"}}),
                         [](const auto& info) { return std::string(info.param.label); });

class ReplayedGame : public ::testing::TestWithParam<const char*> {};

// Each game of the run, written as its recording and read back, plays from a fresh title to its
// game over at the moment it had, with the score it had and the screen it left.
TEST_P(ReplayedGame, EndsAsTheGameEnded) {
  const test::GoldenRun run =
      test::ReadGoldenRun(GoldenFolder() / (GetParam() + std::string(".run")));
  KeyScript script;
  std::string why;
  ASSERT_TRUE(LoadKeyScript((GoldenFolder() / (run.name + ".keys")).string(), script, why)) << why;
  test::ScratchFolder data("kept");
  PrepareGolden(run, data.Path());
  const Played first = PlayInGame(run, script, data.Path());
  ASSERT_FALSE(first.games.empty());
  std::vector<int64_t> ends;
  for (const PlayedGame& game : first.games) ends.push_back(game.overUs);
  PrepareGolden(run, data.Path());
  const Played again = PlayInGame(run, script, data.Path(), ends);
  ASSERT_EQ(again.looks.size(), ends.size());

  for (size_t g = 0; g < first.games.size(); ++g) {
    SCOPED_TRACE("game " + std::to_string(g + 1));
    const PlayedGame& game = first.games[g];
    KeyScript kept;
    ASSERT_TRUE(ParseKeyScript(PlayedGameText(game, run.seed), kept, why)) << why;
    zoks::Demo demo;
    std::optional<char> monitor;
    ASSERT_TRUE(OneGameOf(kept, "the game", demo, monitor, why)) << why;
    EXPECT_EQ(monitor, std::optional<char>(run.monitor ? run.monitor : 'M'));

    test::ScratchFolder fresh("kept-title");
    test::CopyArtwork(fresh.Path());
    HeadlessPc pc;
    std::ostringstream warnings;
    Zoks z(pc, warnings);
    z.run.artFolder = Held(fresh.Path());
    z.run.scoreFile = FilePlace((fresh.Path() / "Score.dat").string());
    z.run.monitorAnswerGiven = true;
    z.run.monitorAnswer = std::string(1, *monitor);
    StartUp(z);
    ASSERT_TRUE(LoadArtworkAndScores(z)) << warnings.str();
    const DemoEnd end = PlayDemo(z, demo, false);
    EXPECT_TRUE(end.gameOver);
    EXPECT_EQ(end.score, game.score);
    EXPECT_EQ(end.gameNowUs, game.overUs);
    EXPECT_TRUE(PictureOf(pc) == again.looks[g]) << "the replay's last screen differs";
  }
}

INSTANTIATE_TEST_SUITE_P(Golden, ReplayedGame,
                         ::testing::Values("levels-esc", "mono-chains-name", "demo-1"),
                         [](const auto& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace zoks
