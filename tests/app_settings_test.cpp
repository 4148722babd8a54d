// The settings file: its lines, bad lines named and skipped, the command line winning over it,
// and a written file that reads back as the same settings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "app/Options.h"
#include "app/Settings.h"

namespace zoks {
namespace {

// Knows the names "Left", "A", "Keypad 4" and the buttons "a", "start".
bool FakeCheck(bool button, std::string_view name) {
  return button ? (name == "a" || name == "start")
                : (name == "Left" || name == "A" || name == "Keypad 4");
}

// Applies the text to default options, so whatever differs afterwards came from the text. The name
// "zoks.conf" is just the label shown in the messages; no file is read.
Options FromText(const std::string& text, std::string& messages) {
  Options o;
  std::ostringstream err;
  ApplySettingsText(text, "zoks.conf", o, err, FakeCheck);
  messages = err.str();
  return o;
}

// As a real start does it, the command line is applied on top of `base`, the options the file
// gave. The program's name goes in before the pointers are taken, because inserting moves the
// strings.
std::optional<Options> Parse(std::vector<std::string> args, const Options& base,
                             std::string& error) {
  args.insert(args.begin(), "zoks");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return ParseOptions(static_cast<int>(argv.size()), argv.data(), error, base, FakeCheck);
}

TEST(Settings, GoodLinesApplyWhateverTheirSpacingAndLineEnds) {
  std::string messages;
  // The text starts with a UTF-8 byte order mark, mixes both kinds of line end and has no line end
  // after its last line. Blanks around a name or value are dropped, but the one inside
  // "/games/zoks data" stays.
  const Options o = FromText(
      "\xEF\xBB\xBF# my settings\r\n"
      "\r\n"
      "  scale=3\r\n"
      "monitor =   m   \n"
      "\tfullscreen = yes\n"
      "no-sound = on\n"
      "aspect = off\n"
      "volume = 0\n"
      "seed = 5\n"
      "seed = 6\n"
      "data = /games/zoks data\n"
      "key.left = Left ,A,  Keypad 4\n"
      "key.help =\n"
      "pad.rotate = start\n"
      "record-games = yes\n"
      "  # an indented comment = not a setting",
      messages);
  EXPECT_EQ(messages, "");
  EXPECT_EQ(o.scale, 3);
  EXPECT_EQ(o.monitor, 'M');
  EXPECT_TRUE(o.fullscreen);
  EXPECT_FALSE(o.sound);
  EXPECT_FALSE(o.aspect);
  EXPECT_EQ(o.volume, 0);
  EXPECT_EQ(o.seed, 6u);  // the later line wins
  EXPECT_EQ(o.dataDir, "/games/zoks data");
  // The list is stored tidied, with one comma and one blank between names, whatever the spacing
  // was in the file.
  EXPECT_EQ(o.bindings.at("key.left"), "Left, A, Keypad 4");
  // at() throws for a name that is absent, so this also shows that an empty binding is stored,
  // which is not the same as one that was never given.
  EXPECT_EQ(o.bindings.at("key.help"), "");  // no keys at all
  EXPECT_EQ(o.bindings.at("pad.rotate"), "start");
  EXPECT_TRUE(o.recordGames);
  EXPECT_TRUE(o.given.count("scale") && o.given.count("fullscreen"));
  EXPECT_FALSE(o.given.count("no-pause"));
}

TEST(Settings, EachBadLineIsNamedWithItsNumberAndTheRestApplies) {
  std::string messages;
  const Options o = FromText(
      "scale = 40\n"
      "scale = 2\n"
      "colour = yes\n"
      "just some words\n"
      " = 3\n"
      "fullscreen = maybe\n"
      "volume = 101\n"
      "help = yes\n"
      "write-settings = yes\n"
      "key.left = Lft\n"
      "key.right = A,,Left\n"
      "key.drop = A,\n"
      "pad.rotate = bogus\n"
      "key.jump = A\n"
      "monitor =\n"
      "volume = 35\n",
      messages);
  EXPECT_EQ(messages,
            "zoks: zoks.conf:1: scale takes a whole number from 1 to 16, not '40'; the line is "
            "skipped\n"
            "zoks: zoks.conf:3: unknown setting 'colour'; the line is skipped\n"
            "zoks: zoks.conf:4: not a 'name = value' line; the line is skipped\n"
            "zoks: zoks.conf:5: not a 'name = value' line; the line is skipped\n"
            "zoks: zoks.conf:6: fullscreen takes yes or no, not 'maybe'; the line is skipped\n"
            "zoks: zoks.conf:7: volume takes a whole number from 0 to 100, not '101'; the line "
            "is skipped\n"
            "zoks: zoks.conf:8: 'help' is a command, not a setting; the line is skipped\n"
            "zoks: zoks.conf:9: 'write-settings' is a command, not a setting; the line is "
            "skipped\n"
            "zoks: zoks.conf:10: key.left takes SDL key names (Left, A, Keypad 4, Space, Return, "
            "...), not 'Lft'; the line is skipped\n"
            "zoks: zoks.conf:11: key.right takes key names separated by commas, not 'A,,Left'; "
            "the line is skipped\n"
            "zoks: zoks.conf:12: key.drop ends in a comma; the line is skipped\n"
            "zoks: zoks.conf:13: pad.rotate takes SDL game controller button names (a, b, x, y, "
            "back, start, dpleft, ...), not 'bogus'; the line is skipped\n"
            "zoks: zoks.conf:14: unknown setting 'key.jump'; the line is skipped\n"
            "zoks: zoks.conf:15: monitor needs a value; the line is skipped\n");
  EXPECT_EQ(o.scale, 2);
  EXPECT_EQ(o.volume, 35);
  EXPECT_FALSE(o.fullscreen);
  EXPECT_FALSE(o.help || o.writeSettings);
  // A bad list is refused whole: "A,,Left" and "A," both begin with a name FakeCheck knows, yet
  // nothing of them is kept.
  EXPECT_TRUE(o.bindings.empty());
  EXPECT_FALSE(o.monitor);
}

struct LineCase {
  const char* name;
  std::string text;
  std::string messages;
};
// GoogleTest finds this by the argument's type, so it has to stay in the namespace of LineCase.
// Failures then show the case's name instead of the raw bytes of the struct.
void PrintTo(const LineCase& c, std::ostream* os) {
  *os << c.name;
}

class SettingsLines : public ::testing::TestWithParam<LineCase> {};

// Each line is refused with its message, shown so that nothing in it acts on the terminal, and
// sets nothing.
TEST_P(SettingsLines, AreRefusedWithAMessageThatShowsThemSafely) {
  std::string messages;
  const Options o = FromText(GetParam().text, messages);
  EXPECT_EQ(messages, GetParam().messages);
  EXPECT_TRUE(o.given.empty());
  EXPECT_FALSE(o.headless || o.untilSeconds || !o.keysFile.empty() || !o.wavFile.empty() ||
               !o.recordFile.empty() || !o.screenshots.empty());
}

// The expected message for one refused line; the lines count from 1, blank ones included.
std::string Skipped(int line, const std::string& reason) {
  return "zoks: zoks.conf:" + std::to_string(line) + ": " + reason + "; the line is skipped\n";
}

// Control bytes must come out as \x and two hex digits. That holds for \xc2\x9b too, which is
// valid UTF-8 but encodes a control character that some terminals obey, and for \xff, which cannot
// occur in UTF-8. The letter in "zwölf" takes two bytes as well, but is printable and stays. A
// long value is cut to 80 characters, followed by its full size in bytes.
const LineCase kLineCases[] = {
    {"an_escape_sequence_in_a_value", "scale = \x1b[2J\x1b]0;owned\x07",
     Skipped(1, "scale takes a whole number from 1 to 16, not '\\x1b[2J\\x1b]0;owned\\x07'")},
    {"an_escape_sequence_as_a_name", "\x1b]0;owned\x07 = 1",
     Skipped(1, "unknown setting '\\x1b]0;owned\\x07'")},
    {"a_c1_control_and_a_stray_byte", "key.left = \xc2\x9b\n\nfilter = \xff",
     Skipped(1,
             "key.left takes SDL key names (Left, A, Keypad 4, Space, Return, ...), not "
             "'\\xc2\\x9b'") +
         Skipped(3, "filter takes sharp, nearest or linear, not '\\xff'")},
    {"letters_of_other_languages_stay", "scale = zwölf",
     Skipped(1, "scale takes a whole number from 1 to 16, not 'zwölf'")},
    {"a_long_value_is_cut", "volume = " + std::string(120000, '9'),
     Skipped(1, "volume takes a whole number from 0 to 100, not '" + std::string(80, '9') +
                    "... (120000 bytes)'")},
    {"headless", "headless = yes",
     Skipped(1, "'headless' belongs to the command line alone, not the settings file")},
    {"keys_until_wav", "keys = k.txt\nuntil = 5\nwav = a.wav",
     Skipped(1, "'keys' belongs to the command line alone, not the settings file") +
         Skipped(2, "'until' belongs to the command line alone, not the settings file") +
         Skipped(3, "'wav' belongs to the command line alone, not the settings file")},
    {"record_and_screenshot_at", "record = r.keys\nscreenshot-at = 1:a.png",
     Skipped(1, "'record' belongs to the command line alone, not the settings file") +
         Skipped(2, "'screenshot-at' belongs to the command line alone, not the settings file")},
};
INSTANTIATE_TEST_SUITE_P(Cases, SettingsLines, ::testing::ValuesIn(kLineCases));

// A file of nothing but bad lines names the first few and counts the rest.
TEST(Settings, ManyBadLinesGiveAFewMessagesAndACount) {
  // 524287 lines of two bytes make 1048574, two bytes short of 1 MiB: about as many bad lines as a
  // settings file can bring before its size is the complaint.
  std::string text;
  for (int i = 0; i < 524287; ++i) text += "x\n";
  std::string messages;
  FromText(text + "volume = 5\n", messages);
  std::string want;
  for (int line = 1; line <= kShownBadLines; ++line)
    want += Skipped(line, "not a 'name = value' line");
  // The count left over is the total less the lines already shown, so the two numbers in the
  // message agree with the messages above it.
  want += "zoks: zoks.conf: " + std::to_string(524287 - kShownBadLines) +
          " more bad lines (524287 in all) are skipped without a word each\n";
  EXPECT_EQ(messages, want);
  std::string few;
  // With a single bad line there is no closing count, just the line's own message.
  FromText("x\nvolume = 5\n", few);
  EXPECT_EQ(few, Skipped(1, "not a 'name = value' line"));
}

TEST(Settings, TheCommandLineWinsOverTheFile) {
  std::string messages;
  const Options file = FromText(
      "scale = 3\nfullscreen = yes\nmonitor = M\nkey.left = A\nvolume = 20\nno-pause = yes\n",
      messages);
  ASSERT_EQ(messages, "");
  std::string error;
  // Both ways of giving a value are mixed on purpose: "--scale 2" as two words and
  // "--fullscreen=no" as one. The small "c" must come out as 'C', as it would from the file.
  const auto o = Parse({"--scale", "2", "--fullscreen=no", "--monitor=c", "--key.left", "Keypad 4",
                        "--volume", "90"},
                       file, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->scale, 2);
  EXPECT_FALSE(o->fullscreen);
  EXPECT_EQ(o->monitor, 'C');
  EXPECT_EQ(o->bindings.at("key.left"), "Keypad 4");
  EXPECT_EQ(o->volume, 90);
  // What the command line names no longer counts as coming from the file.
  EXPECT_EQ(file.fromFile.at("scale"), "zoks.conf:1");
  EXPECT_EQ(file.fromFile.size(), 6u);
  EXPECT_EQ(o->fromFile,
            (std::map<std::string, std::string, std::less<>>{{"no-pause", "zoks.conf:6"}}));
  EXPECT_EQ(o->onCommandLine, (std::set<std::string, std::less<>>{"fullscreen", "key.left",
                                                                  "monitor", "scale", "volume"}));

  struct Case {
    std::vector<std::string> args;
    const char* reason;
  };
  // The same checks as for the file's lines, but the messages name the option with its dashes, and
  // a bad option ends the parse instead of being skipped.
  const Case bad[] = {
      {{"--fullscreen=maybe"}, "--fullscreen takes yes or no, not 'maybe'"},
      {{"--key.left", "Lft"},
       "--key.left takes SDL key names (Left, A, Keypad 4, Space, Return, ...), not 'Lft'"},
      {{"--key.left"}, "--key.left needs a value"},
      {{"--volume=-1"}, "--volume takes a whole number from 0 to 100, not '-1'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--key.jump", "A"}, "unknown option '--key.jump'"},
      // What would act on the terminal is shown escaped.
      {{"--\x1b[2J"}, "unknown option '--\\x1b[2J'"},
      {{"\x1b]0;owned\x07"}, "unknown option '\\x1b]0;owned\\x07'"},
      {{"--scale", "\x1b[2J"}, "--scale takes a whole number from 1 to 16, not '\\x1b[2J'"},
      {{"--key.left", "A, \xc2\x9b"},
       "--key.left takes SDL key names (Left, A, Keypad 4, Space, Return, ...), not '\\xc2\\x9b'"},
  };
  for (const Case& c : bad) {
    // Each case starts again from the unchanged `file`, so no case depends on the one before.
    EXPECT_FALSE(Parse(c.args, file, error)) << c.args[0];
    EXPECT_EQ(error, c.reason);
  }
}

TEST(Settings, EveryOptionOfTheHelpIsASetting) {
  // Kept in a variable because the regex iterators point into it; a temporary would be gone before
  // the loop began.
  const std::string usage = UsageText();
  // The pattern stops at a dot, so a binding such as --key.left is found as "key" and passed over.
  // The bindings are checked by action further down.
  const std::regex option("--([a-z][a-z-]*)");
  int seen = 0;
  for (auto it = std::sregex_iterator(usage.begin(), usage.end(), option);
       it != std::sregex_iterator(); ++it) {
    const std::string name = (*it)[1];
    if (name == "help" || name == "version" || name == "write-settings" || name == "key" ||
        name == "pad")
      continue;
    ++seen;
    bool written = false;
    for (const SettingLine& line : CurrentSettings(Options{})) written |= line.name == name;
    Options o;
    std::string error;
    // Whether "x" is a fit value does not matter. What counts is the kind of message: the name
    // must be known, and an option of the tools must be refused for being one.
    ApplySetting(o, name, "x", error);
    EXPECT_EQ(error.find("unknown setting"), std::string::npos) << error;
    // The options of tests and tools are the command line's alone.
    const bool toolsOnly = name == "headless" || name == "keys" || name == "until" ||
                           name == "screenshot-at" || name == "wav" || name == "record" ||
                           name == "replay";
    EXPECT_EQ(IsCommandLineOnly(name), toolsOnly) << name;
    EXPECT_EQ(written, !toolsOnly) << "--" << name << " in the settings file";
    EXPECT_EQ(error.find("belongs to the command line alone") != std::string::npos, toolsOnly)
        << error;
  }
  // Without this the loop would pass without having checked anything, should the help's layout
  // change and the pattern find no options.
  EXPECT_GE(seen, 10);
  for (const char* action : {"left", "right", "drop", "rotate", "enter", "esc", "sound", "help",
                             "next-page", "previous-page", "yes", "no", "pause"}) {
    EXPECT_NE(usage.find(std::string(" ") + action), std::string::npos) << action;
    for (const char* prefix : {"key.", "pad."}) {
      Options o;
      std::string error;
      // The empty value means no keys at all and is good for any action, so this asks just one
      // thing: whether the name is known with both prefixes.
      EXPECT_TRUE(ApplySetting(o, prefix + std::string(action), "", error)) << error;
    }
  }
}

// Gives each test a path of its own, made from the process number and the test's name, so tests
// running side by side do not meet. SetUp clears what an earlier process of the same number may
// have left but does not make the folder, so the tests can check that the code makes it. TearDown
// also runs after a failed ASSERT.
class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("zoks-settings-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

TEST_F(SettingsFile, AWrittenFileReadsBackAsTheSameSettings) {
  Options o;
  o.scale = 4;
  o.fullscreen = true;
  o.sound = false;
  o.monitor = 'M';
  o.volume = 25;
  o.dataDir = "/some where";
  o.bindings["key.left"] = "Left, A";
  o.bindings["key.help"] = "";
  o.bindings["pad.pause"] = "start";
  // Names every setting changed above, as a parse would have done, by its option name: "no-sound"
  // for `sound` and "data" for `dataDir`.
  o.onCommandLine = {"scale", "fullscreen", "no-sound", "monitor",  "volume",
                     "data",  "key.left",   "key.help", "pad.pause"};
  // Neither the scratch folder nor the two below it exist yet, so the write has to make the whole
  // chain.
  const std::filesystem::path file = folder_ / "config" / "zoks" / "zoks.conf";
  std::string error;
  std::vector<std::string> left;
  ASSERT_TRUE(WriteSettingsFile(file, o, left, error)) << error;
  EXPECT_TRUE(left.empty());
#ifndef _WIN32  // Windows folders have no modes: the profile's ACL keeps them the player's
  EXPECT_EQ(std::filesystem::status(file.parent_path()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
#endif

  Options back;
  std::ostringstream err;
  // The bindings written above use names FakeCheck knows; any other would be refused on reading
  // and leave a message.
  ReadSettingsFile(file, back, err, FakeCheck);
  EXPECT_EQ(err.str(), "");
  // The two sides are compared through the same list that the settings are written from, so a
  // setting added to that list later is covered without a change here.
  const std::vector<SettingLine> want = CurrentSettings(o), got = CurrentSettings(back);
  ASSERT_EQ(want.size(), got.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].name, want[i].name);
    EXPECT_EQ(got[i].value, want[i].value) << want[i].name;
  }
  // Settings at their defaults are written as comments only.
  const std::string plain = SettingsFileText(Options{});
  std::istringstream lines(plain);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_TRUE(line.empty() || line[0] == '#') << line;
  }
  EXPECT_NE(plain.find("#volume = 70\n"), std::string::npos);
  EXPECT_NE(plain.find("#key.left = Left, Keypad 4, 4\n"), std::string::npos);

  // Writing again keeps the file that was there.
  std::ofstream(file) << "# mine\nscale = 2\n";
  ASSERT_TRUE(WriteSettingsFile(file, Options{}, left, error)) << error;
  std::ifstream old(file.string() + ".old");
  std::stringstream kept;
  kept << old.rdbuf();
  EXPECT_EQ(kept.str(), "# mine\nscale = 2\n");
}

// A commented binding shows what the action does by default, never a button or key it does not
// have: the pause has no pad button until the player gives it one.
TEST(Settings, ABindingAtItsDefaultIsWrittenAsItsDefault) {
  for (const SettingLine& line : CurrentSettings(Options{})) {
    // rfind with position 0 asks whether the name starts with the prefix.
    if (line.name.rfind("key.", 0) != 0 && line.name.rfind("pad.", 0) != 0) continue;
    EXPECT_FALSE(line.set) << line.name;
    EXPECT_EQ(line.example, line.value) << line.name;
  }
  const std::string plain = SettingsFileText(Options{});
  // The line ends on both sides pin the whole line, so a button after the "=" would fail, and so
  // would a trailing blank.
  EXPECT_NE(plain.find("\n#pad.pause =\n"), std::string::npos) << plain;
  EXPECT_NE(plain.find("\n#key.pause = Pause, F3\n"), std::string::npos) << plain;
}

TEST_F(SettingsFile, NoFileIsNoSettingsAndAnUnreadableOneIsNamed) {
  Options o;
  std::ostringstream err;
  // Not even the folder exists yet. That is the usual state before any settings are written, so it
  // has to pass in silence.
  ReadSettingsFile(folder_ / "zoks.conf", o, err);
  EXPECT_EQ(err.str(), "");
  // A folder under the file's own name can be found but not read as a file, so it gets a message,
  // unlike a missing file.
  std::filesystem::create_directories(folder_ / "zoks.conf");
  ReadSettingsFile(folder_ / "zoks.conf", o, err);
  EXPECT_EQ(err.str(), "zoks: the settings file " + (folder_ / "zoks.conf").string() +
                           " is a folder; it is not used\n");
  // A file that is in fact something huge: its start is used, the rest left.
  const std::filesystem::path big = folder_ / "big.conf";
  {
    std::ofstream out(big);
    // 2 << 20 is 2,097,152, so the comment line alone is 2 MiB and pushes the second scale past
    // the limit. Were the file read whole, the later line would win and the scale would be 6.
    out << "scale = 5\n" << std::string(2 << 20, '#') << "\nscale = 6\n";
  }
  std::ostringstream bigErr;
  ReadSettingsFile(big, o, bigErr);
  EXPECT_EQ(o.scale, 5);
  EXPECT_NE(bigErr.str().find("larger than 1 MiB"), std::string::npos) << bigErr.str();
}

// The manual page names every option --help lists, so the two do not drift apart.
TEST(Settings, TheManualPageNamesEveryOption) {
  std::ifstream in(std::filesystem::path(ZOKS_SOURCE_DIR) / "app" / "zoks.6");
  ASSERT_TRUE(in) << "no app/zoks.6";
  std::stringstream page;
  page << in.rdbuf();
  std::string manual = page.str();
  // The page writes a dash as \-.
  for (size_t at; (at = manual.find("\\-")) != std::string::npos;) manual.erase(at, 1);
  const std::string usage = UsageText();
  // Unlike the pattern in EveryOptionOfTheHelpIsASetting, this one goes on over a dot, so dotted
  // names are looked for in the manual with what follows the dot.
  const std::regex option("--[a-z][a-z.-]*");
  for (auto it = std::sregex_iterator(usage.begin(), usage.end(), option);
       it != std::sregex_iterator(); ++it) {
    EXPECT_NE(manual.find(it->str()), std::string::npos) << it->str() << " is not in zoks.6";
  }
}

// Every help text stands apart from its option: in column 27 after a space, or on the line below
// an option too long for that; no line ends in blanks.
TEST(Settings, TheHelpTextsStandApartFromTheirOptions) {
  std::vector<std::string> lines;
  std::istringstream usage(UsageText());
  for (std::string line; std::getline(usage, line);) lines.push_back(line);
  // Columns are counted from 0 here, so 27 blanks put the first letter of the help in column 27.
  const std::string helpIndent(27, ' ');
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    EXPECT_TRUE(line.empty() || line.back() != ' ') << "'" << line << "' ends in a blank";
    const size_t dashes = line.find("--");
    // An option's own line has its dashes within the first five characters. Dashes further in
    // belong to a help text that mentions an option, and such a line is not checked for its
    // column.
    if (dashes == std::string::npos || dashes > 4) continue;
    // Two blanks in a row mark the end of the option and its value; a single blank may stand
    // between the two.
    const size_t gap = line.find("  ", dashes);
    if (gap != std::string::npos) {
      EXPECT_EQ(line.find_first_not_of(' ', gap), 27u)
          << "help out of its column: '" << line << "'";
    } else if (line != "  --help, --version") {
      // An option without help beside it has its help on the next line.
      const bool below = i + 1 < lines.size() && lines[i + 1].rfind(helpIndent, 0) == 0;
      EXPECT_TRUE(below) << "the option runs into its help or has none: '" << line << "'";
    }
  }
}

}  // namespace
}  // namespace zoks
