// The remembered window's file: what the game writes reads back as the same place, and a file
// without a whole place, or with bad lines, gives nothing or names them.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/WindowMemory.h"

namespace zoks {
namespace {

TEST(WindowMemory, WhatIsWrittenReadsBack) {
  // The second place covers what the first does not: a quote mark inside the display's name, a
  // negative x as for a screen left of the main one, and fullscreen set.
  for (const WindowPlace& place : {WindowPlace{"Screen 0", 123, 77, 700, 500, false},
                                   WindowPlace{"DELL U2412M 27\"", -1920, 0, 1280, 960, true}}) {
    std::ostringstream err;
    const std::optional<WindowPlace> back =
        ParseWindowPlace(WindowPlaceText(place), "window.state", err);
    // Asserted, not expected, because the lines below dereference the optional.
    ASSERT_TRUE(back);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(back->display, place.display);
    EXPECT_EQ(back->x, place.x);
    EXPECT_EQ(back->y, place.y);
    EXPECT_EQ(back->width, place.width);
    EXPECT_EQ(back->height, place.height);
    EXPECT_EQ(back->fullscreen, place.fullscreen);
  }
}

TEST(WindowMemory, APartOrDamagedPlaceIsNoPlace) {
  struct Case {
    const char* text;
    bool place;
    const char* messages;
  };
  const Case cases[] = {
      {"", false, ""},
      {"display = A\nx = 1\ny = 2\nwidth = 3\n", false, ""},  // no height
      {"display = A\nx = 1\ny = 2\nwidth = 3\nheight = 4\n", true, ""},
      {"display = A\nx = 1\ny = 2\nwidth = 0\nheight = 4\n", false,
       "zoks: w:4: width cannot be '0'; the line is skipped\n"},
      {"display = A\nx = far\ny = 2\nwidth = 3\nheight = 4\ncolour = red\nfullscreen = maybe\n",
       false,
       "zoks: w:2: x cannot be 'far'; the line is skipped\n"
       "zoks: w:6: unknown line 'colour'; the line is skipped\n"
       "zoks: w:7: fullscreen cannot be 'maybe'; the line is skipped\n"},
      {"display = A\nx = 99999999999\ny = 2\nwidth = 3\nheight = 4\n", false,
       "zoks: w:2: x cannot be '99999999999'; the line is skipped\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream err;
    EXPECT_EQ(ParseWindowPlace(c.text, "w", err).has_value(), c.place) << c.text;
    EXPECT_EQ(err.str(), c.messages) << c.text;
  }
}

struct SkippedCase {
  const char* name;
  std::string text;
  WindowPlace place;
  std::string messages;
};
// GoogleTest finds this overload through the type's namespace and prints the case's name when a
// test fails, instead of the struct's raw bytes.
void PrintTo(const SkippedCase& c, std::ostream* os) {
  *os << c.name;
}

class WindowMemorySkips : public ::testing::TestWithParam<SkippedCase> {};

// A line named as skipped changes nothing: the place is what the good lines gave.
TEST_P(WindowMemorySkips, ALineNamedAsSkippedIsNotUsed) {
  const SkippedCase& c = GetParam();
  std::ostringstream err;
  const std::optional<WindowPlace> place = ParseWindowPlace(
      "display = A\nx = 10\ny = 20\nwidth = 640\nheight = 400\n" + c.text, "w", err);
  ASSERT_TRUE(place);
  EXPECT_EQ(err.str(), c.messages);
  EXPECT_EQ(place->display, c.place.display);
  EXPECT_EQ(place->x, c.place.x);
  EXPECT_EQ(place->y, c.place.y);
  EXPECT_EQ(place->width, c.place.width);
  EXPECT_EQ(place->height, c.place.height);
  EXPECT_EQ(place->fullscreen, c.place.fullscreen);
}

const SkippedCase kSkippedCases[] = {
    {"a_width_of_0",
     "width = 0\n",
     {"A", 10, 20, 640, 400, false},
     "zoks: w:6: width cannot be '0'; the line is skipped\n"},
    {"a_height_below_0",
     "height = -50\n",
     {"A", 10, 20, 640, 400, false},
     "zoks: w:6: height cannot be '-50'; the line is skipped\n"},
    {"no_display",
     "display =\n",
     {"A", 10, 20, 640, 400, false},
     "zoks: w:6: display cannot be ''; the line is skipped\n"},
    {"a_display_with_control_characters",
     "display = \x1b]0;owned\x07\n",
     {"A", 10, 20, 640, 400, false},
     "zoks: w:6: display cannot be '\\x1b]0;owned\\x07'; the line is skipped\n"},
    {"a_place_too_far",
     "x = 100001\nfullscreen = maybe\nfullscreen = yes\n",
     {"A", 10, 20, 640, 400, true},
     "zoks: w:6: x cannot be '100001'; the line is skipped\n"
     "zoks: w:7: fullscreen cannot be 'maybe'; the line is skipped\n"},
    {"a_later_good_line_wins", "x = -30\n", {"A", -30, 20, 640, 400, false}, ""},
};
INSTANTIATE_TEST_SUITE_P(Cases, WindowMemorySkips, ::testing::ValuesIn(kSkippedCases));

TEST(WindowMemory, ADisplayNameTheFileCannotHoldIsNotWritten) {
  // Refused before anything is made: the file never appears.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / "zoks-a-window-state-never-written" / "w.state";
  std::string error;
  // Written as it stands, this name would spill onto a second line that reads back as the setting
  // "x = 0".
  EXPECT_FALSE(WriteWindowPlace(file, WindowPlace{"A\nx = 0", 1, 2, 640, 400, false}, error));
  // The message shows the line break as \x0a, so it stays on one line itself.
  EXPECT_EQ(error, "the display's name 'A\\x0ax = 0' cannot be kept in " + file.string() +
                       ": it holds a line break");
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace zoks
