// The command line: every option, and the one-line reason for a bad one.
#include <gtest/gtest.h>

#include <vector>

#include "app/Options.h"

namespace zoks {
namespace {

// "zoks" goes in first, as the program's name in argv[0]. It must be inserted before the pointers
// are taken, because inserting moves the strings. The pointers lead into `args`, the function's
// own copy, which lives until ParseOptions has returned.
std::optional<Options> Parse(std::vector<std::string> args, std::string& error) {
  args.insert(args.begin(), "zoks");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return ParseOptions(static_cast<int>(argv.size()), argv.data(), error);
}

TEST(Options, ReadsEveryOption) {
  std::string error;
  // Options for headless runs and for the window are read in separate calls. The monitor's letter
  // is given small and must come out as 'M'. 12.5 and 3.5 are exact in binary, so plain equality
  // is enough for the seconds.
  const auto o = Parse(
      {"--headless", "--monitor", "m", "--seed", "42", "--data", "d", "--keys", "k.txt", "--until",
       "12.5", "--screenshot-at", "3.5:a.png", "--screenshot-at", "4:b.png", "--wav", "s.wav"},
      error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->monitor, 'M');
  EXPECT_EQ(o->seed, 42u);
  EXPECT_EQ(o->dataDir, "d");
  EXPECT_EQ(o->keysFile, "k.txt");
  EXPECT_EQ(o->untilSeconds, 12.5);
  // Checked with ASSERT because the next two lines index the list. A repeated --screenshot-at adds
  // a picture instead of replacing the last.
  ASSERT_EQ(o->screenshots.size(), 2u);
  EXPECT_EQ(o->screenshots[0].atSeconds, 3.5);
  EXPECT_EQ(o->screenshots[1].file, "b.png");
  EXPECT_EQ(o->wavFile, "s.wav");

  const auto w =
      Parse({"--fullscreen", "--scale", "3", "--aspect", "off", "--no-sound", "--no-pause",
             "--record", "r.txt", "--filter", "linear", "--vsync", "off", "--record-games"},
            error);
  ASSERT_TRUE(w) << error;
  EXPECT_TRUE(w->fullscreen);
  EXPECT_EQ(w->scale, 3);
  EXPECT_FALSE(w->aspect);
  EXPECT_FALSE(w->sound);
  EXPECT_FALSE(w->pauseWhenHidden);
  EXPECT_EQ(w->recordFile, "r.txt");
  EXPECT_TRUE(w->recordGames);
  EXPECT_EQ(w->filter, PictureFilter::Linear);
  EXPECT_FALSE(w->vsync);

  // The picture's defaults: sharp scaling in step with the display.
  const auto d = Parse({}, error);
  ASSERT_TRUE(d) << error;
  EXPECT_EQ(d->filter, PictureFilter::Sharp);
  EXPECT_TRUE(d->vsync);
  EXPECT_FALSE(d->recordGames);  // no recordings kept unless asked for
  const auto n = Parse({"--filter", "nearest"}, error);
  ASSERT_TRUE(n) << error;
  EXPECT_EQ(n->filter, PictureFilter::Nearest);
}

// The seed takes the whole unsigned 64-bit range, leading zeros and all.
TEST(Options, SeedsTakeTheWholeUnsigned64BitRange) {
  // 18446744073709551615 is the largest 64-bit value. With a leading zero it has 21 digits, so the
  // length alone must not decide. 9999999999999999999 has 19 digits but is already more than a
  // signed 64-bit number holds.
  const struct {
    const char* text;
    uint64_t seed;
  } cases[] = {{"0", 0},
               {"18446744073709551615", UINT64_MAX},
               {"018446744073709551615", UINT64_MAX},
               {"9999999999999999999", 9999999999999999999ULL},
               {"10000000000000000000", 10000000000000000000ULL}};
  for (const auto& c : cases) {
    std::string error;
    const auto o = Parse({"--seed", c.text}, error);
    ASSERT_TRUE(o) << c.text << ": " << error;
    EXPECT_EQ(o->seed, c.seed) << c.text;
  }
}

TEST(Options, RefusesBadOptionsWithAReason) {
  struct Case {
    std::vector<std::string> args;
    const char* reason;
  };
  // 18446744073709551616 is one more than the largest seed and would wrap round to 0. It has 20
  // digits, as the largest seed has, so the overflow must be found by value. 86401 is one second
  // more than a day. The bad times come with --headless, as without it the complaint could be
  // about the missing option, like the one in the last case.
  const Case cases[] = {
      {{"--colour"}, "unknown option '--colour'"},
      {{"--monitor", "X"}, "--monitor takes C or M, not 'X'"},
      {{"--monitor"}, "--monitor needs a value"},
      {{"--seed", "-3"}, "--seed takes a whole number, not '-3'"},
      {{"--seed", "18446744073709551616"},
       "--seed takes a whole number, not '18446744073709551616'"},
      {{"--seed", "99999999999999999999"},
       "--seed takes a whole number, not '99999999999999999999'"},
      {{"--data", ""}, "--data takes a folder, not an empty name"},
      {{"--headless", "--until", "86401"}, "--until takes seconds, not '86401'"},
      {{"--headless", "--until", "soon"}, "--until takes seconds, not 'soon'"},
      {{"--headless", "--screenshot-at", "3.png"},
       "--screenshot-at takes SECONDS:FILE.png, not '3.png'"},
      {{"--scale", "0"}, "--scale takes a whole number from 1 to 16, not '0'"},
      {{"--aspect", "wide"}, "--aspect takes on or off, not 'wide'"},
      {{"--filter", "smooth"}, "--filter takes sharp, nearest or linear, not 'smooth'"},
      {{"--filter"}, "--filter needs a value"},
      {{"--vsync", "yes"}, "--vsync takes on or off, not 'yes'"},
      {{"--record-games=some"}, "--record-games takes yes or no, not 'some'"},
      {{"--keys", "k.txt"}, "--keys, --until, --screenshot-at and --wav belong to --headless runs"},
  };
  for (const Case& c : cases) {
    std::string error;
    // Naming the case by its first argument needs a case with at least one.
    EXPECT_FALSE(Parse(c.args, error)) << c.args[0];
    EXPECT_EQ(error, c.reason);
  }
}

}  // namespace
}  // namespace zoks
