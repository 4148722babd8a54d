// The game's sounds and the note language behind them: the landing note of every top row, the
// pass tones, the sound switch, and how the speaker reads a command string, odd ones included.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/Speaker.h"
#include "sound/Sound.h"
#include "tests/Fixtures.h"

namespace zoks {
namespace {

using test::PlayFixture;

struct NoteCase {
  int columnY;
  char letter;
  int hz;
};

class LandingNote : public ::testing::TestWithParam<NoteCase>, protected PlayFixture {};

TEST_P(LandingNote, IsPitchedByTheRowTheColumnReached) {
  const NoteCase& t = GetParam();
  z.column.columnY = static_cast<int16_t>(t.columnY);
  const int64_t start = pc.Now();
  PlayLandingNote(z);
  EXPECT_EQ(pc.Now(), start);  // played in the background
  const auto& requests = pc.GetSpeaker().Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].music, "Mbt120o2l16");
  EXPECT_EQ(requests[1].music, std::string(1, t.letter));
  // A sixteenth at 120 beats a minute: 125 ms, seven eighths sounding.
  const auto& segments = pc.GetSpeaker().Segments();
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_EQ(segments[0].frequency, t.hz);
  EXPECT_EQ(segments[0].lengthUs, 109'375);
  EXPECT_EQ(segments[1].frequency, 0);
  EXPECT_EQ(segments[1].lengthUs, 15'625);
}

INSTANTIATE_TEST_SUITE_P(Sound, LandingNote,
                         ::testing::Values(NoteCase{177, 'A', 440}, NoteCase{162, 'B', 494},
                                           NoteCase{147, 'C', 262}, NoteCase{132, 'D', 294},
                                           NoteCase{117, 'F', 349}, NoteCase{102, 'G', 392},
                                           NoteCase{87, 'A', 440}, NoteCase{72, 'A', 440},
                                           NoteCase{57, 'A', 440}, NoteCase{42, 'A', 440},
                                           NoteCase{27, 'A', 440}, NoteCase{12, 'B', 494}));

class SoundSwitch : public ::testing::Test, protected PlayFixture {};

TEST_F(SoundSwitch, OffSilencesEverySound) {
  ToggleSound(z);
  EXPECT_EQ(z.run.soundOn, -1);
  z.column.columnY = 177;
  PlayLandingNote(z);
  for (int k = 1; k <= 6; ++k) PlayPassTone(z, k);
  EXPECT_TRUE(pc.GetSpeaker().Requests().empty());
  ToggleSound(z);
  EXPECT_EQ(z.run.soundOn, 1);
  PlayLandingNote(z);
  EXPECT_EQ(pc.GetSpeaker().Requests().size(), 2u);
}

TEST_F(SoundSwitch, PassTonesRiseByAThousandHertz) {
  for (int k = 1; k <= 6; ++k) PlayPassTone(z, k);
  const auto& requests = pc.GetSpeaker().Requests();
  ASSERT_EQ(requests.size(), 6u);
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(requests[size_t(k - 1)].frequency, 1000 * k);
    EXPECT_DOUBLE_EQ(requests[size_t(k - 1)].ticks, k / 10.0);
  }
  // k tenths of a tick: about 5.5 ms times k, one after another.
  const auto& segments = pc.GetSpeaker().Segments();
  ASSERT_EQ(segments.size(), 6u);
  for (size_t i = 0; i < segments.size(); ++i) {
    EXPECT_NEAR(static_cast<double>(segments[i].lengthUs), (i + 1) * 5492.5, 2.0);
    if (i > 0) {
      EXPECT_EQ(segments[i].startUs, segments[i - 1].startUs + segments[i - 1].lengthUs);
    }
  }
}

// --- The note language -----------------------------------------------------------------------

struct MusicCase {
  const char* name;
  std::vector<const char*> strings;
  std::vector<ToneSegment> want;  // startUs, lengthUs, frequency
};

class NoteLanguage : public ::testing::TestWithParam<MusicCase> {};

TEST_P(NoteLanguage, PlaysWhatTheStringSays) {
  const MusicCase& t = GetParam();
  Speaker speaker;
  for (const char* s : t.strings) speaker.Music(0, s);
  const auto& got = speaker.Segments();
  ASSERT_EQ(got.size(), t.want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].startUs, t.want[i].startUs) << i;
    EXPECT_EQ(got[i].lengthUs, t.want[i].lengthUs) << i;
    EXPECT_EQ(got[i].frequency, t.want[i].frequency) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sound, NoteLanguage,
    ::testing::Values(
        MusicCase{"LandingNote", {"Mbt120o2l16", "A"}, {{0, 109375, 440}, {109375, 15625, 0}}},
        MusicCase{
            "CapitalsAndSmallLettersAlike",
            {"MBT120O2L16", "g", "mBt120O2l16", "G"},
            {{0, 109375, 392}, {109375, 15625, 0}, {125000, 109375, 392}, {234375, 15625, 0}}},
        MusicCase{
            "SettingsCarryOverToTheNextString",
            {"Mbt60o3l8", "c", "e"},
            {{0, 437500, 523}, {437500, 62500, 0}, {500000, 437500, 659}, {937500, 62500, 0}}},
        MusicCase{"OctaveTwoRunsFromCToB",
                  {"Mbt120o2l16", "CDEFGAB"},
                  {{0, 109375, 262},
                   {109375, 15625, 0},
                   {125000, 109375, 294},
                   {234375, 15625, 0},
                   {250000, 109375, 330},
                   {359375, 15625, 0},
                   {375000, 109375, 349},
                   {484375, 15625, 0},
                   {500000, 109375, 392},
                   {609375, 15625, 0},
                   {625000, 109375, 440},
                   {734375, 15625, 0},
                   {750000, 109375, 494},
                   {859375, 15625, 0}}},
        MusicCase{"LegatoAndStaccato",
                  {"Mbt120o2l16ML", "A", "MS", "A"},
                  {{0, 125000, 440}, {125000, 93750, 440}, {218750, 31250, 0}}},
        MusicCase{"OtherCharactersAreIgnored", {"Mbt120o2l16", "Z!?9 #,;H"}, {}},
        MusicCase{"OutOfRangeSettingsAreIgnored",
                  {"Mbt120o2l16", "T1L0O99T99999999999999999999L65", "A"},
                  {{0, 109375, 440}, {109375, 15625, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Strings a damaged caller could send: whatever they hold, the speaker neither crashes nor
// queues anything that is not a sound of positive length at a sane pitch.
TEST(NoteLanguageRobustness, OddStringsPlaySafely) {
  const char* odd[] = {"",   "M",   "MX",      "T",       "O",           "L",          "N",
                       "N0", "N84", "N85",     "N99999",  "O0C-",        "O6B#",       "P",
                       "P0", "A0",  "A99",     "A.....",  ">>>>>>>>",    "<<<<<<<<<<", "C#-+",
                       "MF", "MN",  "t32l64a", "t255l1c", "\x01\x7f\xff"};
  Speaker speaker;
  int64_t now = 0;
  for (const char* s : odd) {
    const int64_t until = speaker.Music(now, s);
    EXPECT_GE(until, now) << s;
    now = until;
  }
  for (const ToneSegment& seg : speaker.Segments()) {
    EXPECT_GT(seg.lengthUs, 0);
    EXPECT_LE(seg.lengthUs, 8'000'000);  // a whole note at the slowest tempo lasts 7.5 s
    EXPECT_TRUE(std::isfinite(seg.frequency));
    EXPECT_GE(seg.frequency, 0);
    EXPECT_LE(seg.frequency, 20'000);
  }
}

TEST(NoteLanguageRobustness, ForegroundHoldsTheCallerBackgroundDoesNot) {
  Speaker speaker;
  EXPECT_EQ(speaker.Music(1000, "MFt120o2l16A"), 1000 + 125000);
  EXPECT_EQ(speaker.Music(200000, "MBA"), 200000);
}

}  // namespace
}  // namespace zoks
