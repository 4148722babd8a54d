// The remembered window's file: what the game writes reads back as the same place, and a file
// without a whole place, or with bad lines, gives nothing or names them.
#include <gtest/gtest.h>

#include <sstream>

#include "app/WindowMemory.h"

namespace zoks {
namespace {

TEST(WindowMemory, WhatIsWrittenReadsBack) {
  for (const WindowPlace& place : {WindowPlace{"Screen 0", 123, 77, 700, 500, false},
                                   WindowPlace{"DELL U2412M 27\"", -1920, 0, 1280, 960, true}}) {
    std::ostringstream err;
    const std::optional<WindowPlace> back =
        ParseWindowPlace(WindowPlaceText(place), "window.state", err);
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

}  // namespace
}  // namespace zoks
