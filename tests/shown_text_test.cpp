// Text shown in messages: what would act on a terminal escaped, UTF-8 letters kept, long texts cut.
#include <gtest/gtest.h>

#include "platform/ShownText.h"

namespace zoks {
namespace {

struct ShownCase {
  const char* name;
  std::string text;
  // Counted in bytes of the shown text, not in letters or bytes of the input.
  size_t limit;
  std::string shown;
};
void PrintTo(const ShownCase& c, std::ostream* os) {
  *os << c.name;
}

class Shown : public ::testing::TestWithParam<ShownCase> {};

TEST_P(Shown, EscapesWhatWouldActOnATerminal) {
  EXPECT_EQ(ShownText(GetParam().text, GetParam().limit), GetParam().shown);
}

// In the last case eight letters and one escape byte make 9 bytes, but the escape would be shown
// as four characters, 12 in all. That exceeds 10, so the cut falls before it, and the note gives
// the input's 9 bytes. In "c1_controls" the literal is split before "2J" because the compiler
// would otherwise read the 2 as part of the hex escape.
const ShownCase kShownCases[] = {
    {"plain", "Score.dat", 80, "Score.dat"},
    {"escape_sequences", "\x1b[2J\x1b]0;owned\x07", 80, "\\x1b[2J\\x1b]0;owned\\x07"},
    {"line_ends_and_delete", "a\r\nb\x7f", 80, "a\\x0d\\x0ab\\x7f"},
#ifdef _WIN32  // where it parts every path, and a path is shown as the player types it
    {"the_backslash_itself", "C:\\Users\\a\x1b", 80, "C:\\Users\\a\\x1b"},
#else
    {"the_backslash_itself", "a\\x1b", 80, "a\\x5cx1b"},
#endif
    {"utf8_letters", "zwölf €, 𝄞", 80, "zwölf €, 𝄞"},
    {"c1_controls",
     "\xc2\x9b"
     "2J\xc2\x85\xc2\xa0",
     80,
     "\\xc2\\x9b"
     "2J\\xc2\\x85\xc2\xa0"},
    {"bytes_that_are_not_utf8", "\xff\xc3(\xe2\x82\xed\xa0\x80\xf4\x90\x80\x80", 80,
     "\\xff\\xc3(\\xe2\\x82\\xed\\xa0\\x80\\xf4\\x90\\x80\\x80"},
    {"overlong_forms", "\xc0\xaf\xe0\x80\xaf", 80, "\\xc0\\xaf\\xe0\\x80\\xaf"},
    {"cut_when_long", std::string(200, 'a'), 10, "aaaaaaaaaa... (200 bytes)"},
    {"exactly_the_limit", std::string(10, 'a'), 10, "aaaaaaaaaa"},
    {"never_cut_inside_a_letter", "aaaaaaaaa€", 10, "aaaaaaaaa... (12 bytes)"},
    {"never_cut_inside_an_escape", "aaaaaaaa\x1b", 10, "aaaaaaaa... (9 bytes)"},
};
INSTANTIATE_TEST_SUITE_P(Cases, Shown, ::testing::ValuesIn(kShownCases));

TEST(Shown, AMessageOfShownPartsKeepsItsBackslashes) {
  const std::string once = ShownText("keys\x1b.txt");
  // With false as the third argument, backslashes pass unchanged while control characters are
  // still escaped. Otherwise, where backslashes are escaped, the \x1b from the first call would
  // become \x5cx1b.
  EXPECT_EQ(ShownText(once + ": line 1\x07", 80, false), "keys\\x1b.txt: line 1\\x07");
}

}  // namespace
}  // namespace zoks
