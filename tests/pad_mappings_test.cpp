// The player's gamepad mappings file: every good line taken by its pad's GUID (the later of two
// for one pad), lines of other systems left out, and each bad line named by its number.
#include <gtest/gtest.h>

#include "platform/PadMappings.h"

namespace zoks {
namespace {

// Runs ReadPadMappings over short mapping texts and looks pads up in the result with
// FindPadMapping. The table kMappingCases feeds one parameterised test of the counts and messages,
// while the tests after it cover which line a pad gets and how many bad lines are described. The
// system is passed in as "Linux", so the machine running the tests does not decide which lines
// count.
constexpr const char* kGuid = "030000005e0400008e02000014010000";

struct MappingCase {
  const char* name;
  std::string text;
  int taken, otherSystems;
  std::vector<std::string> bad;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in MappingCase's
// namespace. Without it a failure would show the case as raw bytes.
void PrintTo(const MappingCase& c, std::ostream* os) {
  *os << c.name;
}

class PadMappingLines : public ::testing::TestWithParam<MappingCase> {};

TEST_P(PadMappingLines, AreTakenLeftOutOrNamed) {
  const MappingCase& c = GetParam();
  const PadMappings m = ReadPadMappings(c.text, "Linux");
  EXPECT_EQ(m.taken, c.taken);
  EXPECT_EQ(m.otherSystems, c.otherSystems);
  EXPECT_EQ(m.bad, c.bad);
  // Holds only while a case has no more than kShownBadMappings bad lines, since bad stops growing
  // there and badLines goes on.
  EXPECT_EQ(m.badLines, static_cast<int>(c.bad.size()));
}

// Has no line end of its own. kMappingCases copies it during start-up, in order of definition, so
// it has to stay above that table.
const std::string kGood = std::string(kGuid) + ",X360 Controller,a:b0,b:b1,platform:Linux,";
// Line numbers in messages start at 1. Comments and blank lines add to no count. The word xinput
// is accepted in place of a GUID, and a platform field does not count as a button.
const MappingCase kMappingCases[] = {
    {"a_good_line", kGood + "\n", 1, 0, {}},
    {"comments_blank_lines_and_windows_line_ends",
     "# Game Controller DB\r\n\r\n" + kGood + "\r\n",
     1,
     0,
     {}},
    {"without_a_platform_for_every_system", std::string(kGuid) + ",Pad,a:b0", 1, 0, {}},
    {"other_systems_left_out",
     std::string(kGuid) + ",Pad,a:b0,platform:Windows,\n" + kGuid + ",Pad,a:b0,platform:Mac OS X,",
     0,
     2,
     {}},
    {"xinput", "xinput,XInput Controller,a:b0,b:b1,", 1, 0, {}},
    {"garbage",
     "just some words\n\x1b[2J\n",
     0,
     0,
     {"1: not a mapping (GUID,name,button:input,...)",
      "2: not a mapping (GUID,name,button:input,...)"}},
    {"a_short_guid",
     "0300005e04,Pad,a:b0\n",
     0,
     0,
     {"1: '0300005e04' is not a GUID of 32 hexadecimal digits"}},
    {"a_guid_of_other_letters",
     "03000000zz0400008e02000014010000,Pad,a:b0\n",
     0,
     0,
     {"1: '03000000zz0400008e02000014010000' is not a GUID of 32 hexadecimal digits"}},
    {"a_field_without_its_input",
     std::string(kGuid) + ",Pad,a:b0,b\n" + kGuid + ",Pad,:b1\n",
     0,
     0,
     {"1: 'b' is not a button:input pair", "2: ':b1' is not a button:input pair"}},
    {"no_buttons", std::string(kGuid) + ",Pad,platform:Linux,\n", 0, 0, {"1: maps no button"}},
    {"control_bytes_shown_escaped",
     "\x1b]0;x\x07,Pad,a:b0\n",
     0,
     0,
     {"1: '\\x1b]0;x\\x07' is not a GUID of 32 hexadecimal digits"}},
};
INSTANTIATE_TEST_SUITE_P(Cases, PadMappingLines, ::testing::ValuesIn(kMappingCases));

TEST(PadMappings, TheLaterLineOfAPadWinsAndGuidsAreFoundInAnyCase) {
  const std::string upper = "030000005E0400008E02000014010000";
  const PadMappings m =
      ReadPadMappings(upper + ",Old,a:b0\n" + std::string(kGuid) + ",New,a:b1\n", "Linux");
  // Counts accepted lines, not pads: both lines are taken but share one entry in byGuid.
  EXPECT_EQ(m.taken, 2);
  ASSERT_EQ(m.byGuid.size(), 1u);
  const std::string* line = FindPadMapping(m, upper);
  ASSERT_TRUE(line);
  EXPECT_EQ(*line, std::string(kGuid) + ",New,a:b1");
}

// A pad's GUID carries a check sum of its name (digits 4 to 7) and its version (digits 24 to
// 27); a mapping is found without the first, and without the second where none has that version.
TEST(PadMappings, APadFindsItsMappingAsSdlWould) {
  const PadMappings m = ReadPadMappings(
      "030000005e0400008e02000014010000,Exact,a:b0\n"
      "030000005e040000ea02000000000000,Any version,a:b0\n"
      "ff008f605669727475616c204a007600,Summed,a:b0\n",
      "Linux");
  struct Case {
    const char* pad;
    const char* line;  // the start of the line found, or nothing
  };
  // The first pad has 1234 in digits 4 to 7, which is ignored. The second has version 0805 and
  // falls back to the line with version 0000. The third has 1501, which no line has, and there is
  // no 0000 line to fall back to. The fourth finds a line whose 8f60 now reads 0000. The last
  // starts with 0500, not 0300.
  const Case cases[] = {
      {"03001234"
       "5e0400008e02000014010000",
       "030000005e0400008e02000014010000,Exact"},
      {"030000005e040000ea02000008050000", "030000005e040000ea02000000000000,Any version"},
      {"030000005e0400008e02000015010000", nullptr},
      {"ff0000005669727475616c204a007600", "ff0000005669727475616c204a007600,Summed"},
      {"050000005e0400008e02000014010000", nullptr},
  };
  for (const Case& c : cases) {
    const std::string* line = FindPadMapping(m, c.pad);
    if (!c.line) {
      EXPECT_EQ(line, nullptr) << c.pad;
    } else {
      ASSERT_TRUE(line) << c.pad;
      EXPECT_EQ(line->rfind(c.line, 0), 0u) << *line;
    }
  }
}

TEST(PadMappings, ManyBadLinesNameTheFirstFewAndCountTheRest) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "junk\n";
  const PadMappings m = ReadPadMappings(text + kGood, "Linux");
  EXPECT_EQ(m.badLines, 1000);
  ASSERT_EQ(m.bad.size(), static_cast<size_t>(kShownBadMappings));
  // The last message kept bears the number kShownBadMappings, so the messages kept are those of
  // the first bad lines.
  EXPECT_EQ(m.bad.back(),
            std::to_string(kShownBadMappings) + ": not a mapping (GUID,name,button:input,...)");
  EXPECT_EQ(m.taken, 1);
}

}  // namespace
}  // namespace zoks
