// zoks --write-settings on the settings file's text: only the settings given change, every other
// line stays, values the file cannot hold are refused, the options of tests and tools are never
// written, and whatever is written reads back as what was given.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Settings.h"
#include "app/SettingsMerge.h"

namespace zoks {
namespace {

// `args` is a copy, so the program name can go in front of it and the pointers handed to
// ParseOptions stay valid for the whole call. Settings the arguments do not mention come from
// `base`, which is a default Options unless a test passes another.
std::optional<Options> Parse(std::vector<std::string> args, std::string& error,
                             const Options& base = {}) {
  args.insert(args.begin(), "zoks");
  // Filled only after the insert, which may move the strings. No null pointer closes the array, so
  // the parser has the count alone to tell it where the arguments end.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return ParseOptions(static_cast<int>(argv.size()), argv.data(), error, base);
}

// What reading `text` as the settings file gives, setting by setting, and its messages.
std::map<std::string, std::string> ReadBack(const std::string& text,
                                            std::string* messages = nullptr) {
  // Starting from default Options means a setting that is missing from the text, or whose line is
  // bad, shows its default value in the result.
  Options o;
  std::ostringstream err;
  ApplySettingsText(text, "zoks.conf", o, err);
  if (messages) *messages = err.str();
  std::map<std::string, std::string> values;
  // A map orders by name, so two readings compare equal wherever their lines stood in the file.
  for (const SettingLine& line : CurrentSettings(o)) values[line.name] = line.value;
  return values;
}

// The new text of a file holding `old` after zoks --write-settings ARGS.
std::string Written(const std::string& old, std::vector<std::string> args) {
  std::string error;
  // Parse later puts the program name before this, so the command line becomes zoks
  // --write-settings ARGS.
  args.insert(args.begin(), "--write-settings");
  const std::optional<Options> o = Parse(args, error);
  // ASSERT_TRUE works only in functions that return nothing, so the failure is recorded here and
  // the early return below keeps the empty optional from being dereferenced.
  EXPECT_TRUE(o) << error;
  if (!o) return "";
  std::string text;
  std::vector<std::string> left;
  EXPECT_TRUE(UpdatedSettingsText(old, *o, text, left, error)) << error;
  return text;
}

// One row: the file before, the options given, and the file expected afterwards, byte for byte,
// line ends included.
struct MergeCase {
  const char* name;
  std::string old;
  std::vector<std::string> args;
  std::string want;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MergeCase. A failing row is then shown by its name.
void PrintTo(const MergeCase& c, std::ostream* os) {
  *os << c.name;
}

class SettingsMerge : public ::testing::TestWithParam<MergeCase> {};

// Merging has to be idempotent: the first result goes in again as the old file with the same
// options and must come out unchanged. An option that added its line anew on each run would fail
// here.
TEST_P(SettingsMerge, ChangesOnlyTheSettingsGivenAndKeepsEveryOtherLine) {
  const MergeCase& c = GetParam();
  const std::string text = Written(c.old, c.args);
  EXPECT_EQ(text, c.want);
  // A second run with the same options changes nothing more.
  EXPECT_EQ(Written(text, c.args), text);
}

// In the row with three scale lines, the first becomes `scale = 3` in place, the two later ones
// go, and the note between them stays. In the row holding just `# mine`, the missing line end is
// supplied before the new lines. Added lines take the file's own line ends, so `volume = 5` gets
// \r\n in the Windows row. `--seed` stands among the options of tests and tools to show that it,
// unlike them, is written.
const MergeCase kMergeCases[] = {
    {"comments_unknown_lines_and_their_order_stay",
     "# my settings\nvolume = 20\ncolour = red\n  # scale below\nscale = 2\njust words\n",
     {"--scale", "3"},
     "# my settings\nvolume = 20\ncolour = red\n  # scale below\nscale = 3\njust words\n"},
    {"a_bad_line_of_the_setting_takes_the_value",
     "scale = lots\nvolume = 20\n",
     {"--scale=4"},
     "scale = 4\nvolume = 20\n"},
    {"later_lines_of_the_setting_go_since_they_would_win",
     "scale = 2\n# note\nscale = 5\nscale=6\n",
     {"--scale", "3"},
     "scale = 3\n# note\n"},
    {"a_commented_example_becomes_the_setting",
     "# loudness\n#volume = 70\n",
     {"--volume", "20"},
     "# loudness\nvolume = 20\n"},
    {"a_setting_not_in_the_file_is_added_at_its_end",
     "# mine",
     {"--fullscreen", "--no-sound"},
     "# mine\nfullscreen = yes\nno-sound = yes\n"},
    {"windows_line_ends_and_the_utf8_mark_stay",
     "\xEF\xBB\xBFmonitor = C\r\nscale = 1\r\n",
     {"--scale", "2", "--volume", "5"},
     "\xEF\xBB\xBFmonitor = C\r\nscale = 2\r\nvolume = 5\r\n"},
    {"keys_are_written_tidy_and_none_as_an_empty_value",
     "key.help = F1\n",
     {"--key.help", "", "--key.left", "Left ,A"},
     "key.help =\nkey.left = Left, A\n"},
    {"switches_written_off", "fullscreen = yes\n", {"--fullscreen=no"}, "fullscreen = no\n"},
    {"options_of_tests_and_tools_are_not_written",
     "volume = 20\n",
     {"--headless", "--keys", "k.txt", "--until", "5", "--wav", "a.wav", "--screenshot-at",
      "1:a.png", "--record", "r.keys", "--seed", "7"},
     "volume = 20\nseed = 7\n"},
    {"nothing_given_is_the_file_as_it_was", "# only this\r\nx\n", {}, "# only this\r\nx\n"},
};
// Runs the test once per row. No name generator is given, so the tests are numbered by row, and
// moving a row changes its number.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsMerge, ::testing::ValuesIn(kMergeCases));

// An empty old text yields the full commented file, not just the two given lines.
TEST(SettingsWrite, ANewFileHoldsEverySettingAsAnExampleAndTheGivenOnesSet) {
  const std::string text = Written("", {"--scale", "3", "--key.left", "A"});
  std::istringstream lines(text);
  std::vector<std::string> set;
  for (std::string line; std::getline(lines, line);) {
    // Keeps the live lines only, in file order, so the comparison below also checks that scale
    // comes before key.left.
    if (!line.empty() && line[0] != '#') set.push_back(line);
  }
  EXPECT_EQ(set, (std::vector<std::string>{"scale = 3", "key.left = A"}));
  // In their places among the others, after their help.
  EXPECT_NE(text.find("# window size as a multiple of 320 x 240\nscale = 3\n"), std::string::npos)
      << text;
  // A setting that was not given stays behind a `#`, with a value as its example.
  EXPECT_NE(text.find("#volume = 70\n"), std::string::npos);
  // Searched in the whole text, so the option may not turn up in a comment either.
  EXPECT_EQ(text.find("headless"), std::string::npos);
  // --record FILE is one run's; keeping the games is a setting like the others.
  EXPECT_EQ(text.find("record ="), std::string::npos) << text;
  // The line breaks on both sides pin the whole line. It does not trip the search above, because
  // in `record-games =` the word record is followed by a hyphen, not by a blank and an equals
  // sign.
  EXPECT_NE(text.find("\n#record-games = no\n"), std::string::npos) << text;
}

// `reason` is the complete error text, compared for equality, so rewording a message in the
// program means changing it here too.
struct BadValue {
  const char* name;
  std::vector<std::string> args;
  std::string reason;
};
void PrintTo(const BadValue& c, std::ostream* os) {
  *os << c.name;
}

// A separate fixture, since a suite has one parameter type and these rows are BadValue.
class SettingsWriteRefuses : public ::testing::TestWithParam<BadValue> {};

TEST_P(SettingsWriteRefuses, AValueTheFileCannotHold) {
  const BadValue& c = GetParam();
  std::string error;
  std::vector<std::string> args = c.args;
  args.insert(args.begin(), "--write-settings");
  const std::optional<Options> o = Parse(args, error);
  // The command line has to accept the value first; the refusal under test belongs to
  // UpdatedSettingsText, not to the parser.
  ASSERT_TRUE(o) << error;
  // A marker value: had the call stored part of a result before failing, the last check would see
  // it.
  std::string text = "unchanged";
  std::vector<std::string> left;
  // The old text is a plain valid line, which leaves the given option as the cause of the refusal.
  EXPECT_FALSE(UpdatedSettingsText("volume = 20\n", *o, text, left, error));
  EXPECT_EQ(error, c.reason);
  EXPECT_EQ(text, "unchanged");
}

// Written as it stands, the first value would end its line after `a` and leave `headless = yes`
// and `key.esc =` as settings of their own. Messages show a control byte as \x and two hex digits,
// so a raw carriage return or escape sequence does not reach the terminal: `a`, 0Dh, `b` appears
// as a\x0db. \n and \r are reported as line breaks, tab and ESC as control characters.
const BadValue kBadValues[] = {
    {"a_line_break_that_would_make_live_lines",
     {"--data", "a\nheadless = yes\nkey.esc ="},
     "--data 'a\\x0aheadless = yes\\x0akey.esc =' cannot be kept in the settings file: it holds "
     "a line break"},
    {"a_carriage_return",
     {"--data", "a\rb"},
     "--data 'a\\x0db' cannot be kept in the settings file: it holds a line break"},
    {"an_escape_sequence",
     {"--data", "a\x1b[2J"},
     "--data 'a\\x1b[2J' cannot be kept in the settings file: it holds a control character"},
    {"a_tab",
     {"--key.left", "A\tB"},
     "--key.left 'A\\x09B' cannot be kept in the settings file: it holds a control character"},
    {"a_blank_at_the_start",
     {"--data", " /games"},
     "--data ' /games' cannot be kept in the settings file: it begins or ends with a blank, which "
     "reading the file trims"},
    {"a_blank_at_the_end",
     {"--data", "/games "},
     "--data '/games ' cannot be kept in the settings file: it begins or ends with a blank, which "
     "reading the file trims"},
};
INSTANTIATE_TEST_SUITE_P(Cases, SettingsWriteRefuses, ::testing::ValuesIn(kBadValues));

// `left` receives the option names with their dashes but without values, so r.keys is absent.
// `--volume` is written and therefore not listed, and neither is `--write-settings` itself.
TEST(SettingsWrite, TheOptionsOfTestsAndToolsAreNamedAsLeftOut) {
  std::string error;
  const std::optional<Options> o =
      Parse({"--write-settings", "--headless", "--record", "r.keys", "--volume", "5"}, error);
  ASSERT_TRUE(o) << error;
  std::string text;
  std::vector<std::string> left;
  ASSERT_TRUE(UpdatedSettingsText("", *o, text, left, error)) << error;
  EXPECT_EQ(left, (std::vector<std::string>{"--headless", "--record"}));
}

// The limit applies to the result as well as to the old text. The old text is one long comment
// without a line end, so adding the setting costs 12 bytes: a line break, the ten characters of
// `volume = 5`, and another line break.
TEST(SettingsWrite, AFileLargerThanTheGameReadsIsLeftAlone) {
  std::string error;
  const std::optional<Options> o = Parse({"--write-settings", "--volume", "5"}, error);
  ASSERT_TRUE(o) << error;
  std::string text;
  std::vector<std::string> left;
  // 20 bytes of room less 12 leaves the result 8 below the limit.
  EXPECT_TRUE(UpdatedSettingsText(std::string(kMaxSettingsBytes - 20, '#'), *o, text, left, error));
  // 5 bytes of room less 12 puts the result 7 above it, though the old text alone would still fit.
  EXPECT_FALSE(UpdatedSettingsText(std::string(kMaxSettingsBytes - 5, '#'), *o, text, left, error));
  EXPECT_NE(error.find("larger than 1 MiB"), std::string::npos) << error;
  // Here the old text is over the limit before anything is added.
  EXPECT_FALSE(UpdatedSettingsText(std::string(kMaxSettingsBytes + 1, '#'), *o, text, left, error));
  EXPECT_NE(error.find("larger than 1 MiB"), std::string::npos) << error;
}

// Over the whole option table: every setting, given any value the command line takes, written
// into files of several shapes, reads back as that value, and every other setting reads back as
// the file had it.
TEST(SettingsWrite, EverySettingReadsBackAsWritten) {
  // A shared pool for all kinds of settings; each takes what it can and skips the rest.
  // 18446744073709551615 is the largest unsigned 64-bit number. The path holding blanks, `#` and
  // `=` shows that a value may contain the characters the file format itself uses. A new kind of
  // setting may need a value added here.
  const std::vector<std::string> candidates = {
      "C",   "m",   "0",   "3",      "16",      "100",   "18446744073709551615", "on",
      "off", "yes", "no",  "linear", "nearest", "exact", "/some where/#x = y",   "Left, A",
      "a",   "",    "x\\y"};
  // An empty file, a tidy one with an unknown key, and one with the UTF-8 mark, a bad line, a
  // repeated setting and no line end at its close.
  const std::vector<std::string> olds = {
      "",
      "# mine\nvolume = 20\nkey.left = Right\nunknown = 1\n",
      "\xEF\xBB\xBF"
      "scale = lots\r\nscale = 2\r\nmonitor = M\r\nno-sound = yes",
  };
  for (const SettingLine& setting : CurrentSettings(Options{})) {
    int taken = 0;
    for (const std::string& value : candidates) {
      std::string error;
      const std::optional<Options> o =
          Parse({"--write-settings", "--" + setting.name + "=" + value}, error);
      // A value the parser refuses, or takes without noting this setting in onCommandLine, is no
      // case for the writer.
      if (!o || o->onCommandLine.count(setting.name) == 0) continue;
      // Taken from the parsed options, not from `value`, because a value may be put into tidy
      // form: `Left ,A` reads back as `Left, A`.
      std::string want;
      for (const SettingLine& line : CurrentSettings(*o)) {
        if (line.name == setting.name) want = line.value;
      }
      ++taken;
      for (const std::string& old : olds) {
        std::string text;
        std::vector<std::string> left;
        ASSERT_TRUE(UpdatedSettingsText(old, *o, text, left, error)) << error;
        std::map<std::string, std::string> before = ReadBack(old);
        const std::map<std::string, std::string> after = ReadBack(text);
        // The expected reading is the old file's with this one entry replaced, so a single map
        // comparison covers the new value and all the settings that had to stay.
        before[setting.name] = want;
        EXPECT_EQ(after, before) << setting.name << " = '" << value << "' over:\n" << old;
      }
    }
    // A switch takes yes and no; every value option at least one of the values above.
    EXPECT_GE(taken, 1) << setting.name << " took none of the values";
  }
}

}  // namespace
}  // namespace zoks
