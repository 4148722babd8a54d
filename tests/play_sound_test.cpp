// The game's sounds and the note language behind them: the landing note of every top row, the
// pass tones, the sound switch, and how the speaker reads a command string, odd ones included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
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

// Where the column came to rest and its note, which name the case in ctest.
void PrintTo(const NoteCase& c, std::ostream* os) {
  *os << "column at y " << c.columnY << " sounds " << c.letter;
}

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

// The case's name, so that ctest shows it instead of the bytes of the case.
void PrintTo(const MusicCase& c, std::ostream* os) {
  *os << c.name;
}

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

// The flash and fill tones (1000 to 6000 Hz, a few milliseconds each, at odd microseconds) and
// a landing note, rendered in blocks of many sizes from many starts: every block holds exactly
// the samples of one rendering of the whole, as the audio device's blocks must equal the WAV.
TEST(SpeakerSamples, DependOnTheirIndexAloneNotOnTheBlocks) {
  Speaker speaker;
  int64_t at = 1'000'003;
  for (int k = 1; k <= 6; ++k) {
    speaker.Tone(at, 1000 * k, k / 10.0);
    at += 54'937 + 13 * k;
  }
  speaker.Music(at, "Mbt120o2l16");
  speaker.Music(at, "B");
  const auto total = static_cast<int>(SampleAtOrAfter(speaker.QueueEndUs(), 44100) + 100);
  std::vector<int16_t> whole(static_cast<size_t>(total));
  RenderSpeaker(speaker.Segments(), 44100, 0, total, whole.data());
  ASSERT_GT(*std::max_element(whole.begin(), whole.end()), 5000) << "nothing sounded";

  for (const int block : {1, 7, 441, 512, 1024, 44100}) {
    for (const int64_t start : {int64_t{0}, int64_t{44100}, int64_t{44100 + 317}}) {
      SCOPED_TRACE(::testing::Message() << "blocks of " << block << " from " << start);
      std::vector<int16_t> out(static_cast<size_t>(block));
      for (int64_t n = start; n < total; n += block) {
        const int count = static_cast<int>(std::min<int64_t>(block, total - n));
        RenderSpeaker(speaker.Segments(), 44100, n, count, out.data());
        for (int i = 0; i < count; ++i) {
          ASSERT_EQ(out[static_cast<size_t>(i)], whole[static_cast<size_t>(n + i)])
              << "sample " << n + i;
        }
      }
    }
  }
}

TEST(SpeakerSamples, ASampleBelongsToTheToneSoundingAtItsMoment) {
  const struct Case {
    int64_t us;
    int64_t sample;
  } cases[] = {{0, 0},
               {1, 1},
               {22, 1},
               {23, 2},
               {1'000'000, 44100},
               {999'999, 44100},
               {1'000'022, 44101},
               {1'000'023, 44102}};
  for (const Case& c : cases) EXPECT_EQ(SampleAtOrAfter(c.us, 44100), c.sample) << c.us << " us";
  // A tone from 1 s to 1.01 s sounds in samples 44100 to 44540 and in no other.
  Speaker speaker;
  speaker.Tone(1'000'000, 2000, 0.182065);
  std::vector<int16_t> out(44100 + 600);
  RenderSpeaker(speaker.Segments(), 44100, 0, static_cast<int>(out.size()), out.data());
  const auto first = std::find_if(out.begin(), out.end(), [](int16_t v) { return v != 0; });
  const auto last = std::find_if(out.rbegin(), out.rend(), [](int16_t v) { return v != 0; });
  EXPECT_EQ(first - out.begin(), 44100 + 1);  // sample 44100 is the ramp's silent start
  EXPECT_LT(out.rend() - last - 1, 44100 + 441);
  EXPECT_GT(out.rend() - last - 1, 44100 + 430);
}

}  // namespace
}  // namespace zoks

namespace zoks {
namespace {

// The player's volume: 0 is silence, half of the default is half as loud, and the loudest never
// reaches full scale, from the lowest note the language plays to the highest tones.
TEST(SpeakerVolume, ScalesTheWaveAndNeverClips) {
  for (const int rate : {44100, 48000, 22050}) {
    for (const double hz : {33.0, 131.0, 440.0, 1000.0, 2000.0, 7902.0, 12000.0}) {
      const std::vector<ToneSegment> tone = {{0, 500'000, hz}};
      const int count = rate / 2;
      auto peak = [&](int volume, std::vector<int16_t>& out) {
        out.assign(static_cast<size_t>(count), 1);
        RenderSpeaker(tone, rate, 0, count, out.data(), volume);
        int p = 0;
        for (const int16_t s : out) p = std::max(p, std::abs(static_cast<int>(s)));
        return p;
      };
      std::vector<int16_t> loud, normal, half, none;
      const int atMax = peak(kMaxVolume, loud), atDefault = peak(kDefaultVolume, normal);
      const int atHalf = peak(kDefaultVolume / 2, half), atZero = peak(0, none);
      EXPECT_NEAR(atHalf, atDefault / 2.0, 1.0);
      SCOPED_TRACE(std::to_string(rate) + " Hz rate, tone " + std::to_string(hz));
      EXPECT_GT(atDefault, 32767 / 5);
      EXPECT_LT(atMax, 32767 * 6 / 10);
      EXPECT_NEAR(atMax, atDefault * 100.0 / 70.0, 2.0);
      for (size_t i = 0; i < normal.size(); ++i) {
        ASSERT_NEAR(half[i], normal[i] / 2.0, 1.0) << "sample " << i;
      }
      EXPECT_EQ(atZero, 0);
      // Louder than the loudest is the loudest.
      std::vector<int16_t> over;
      peak(1000, over);
      EXPECT_EQ(over, loud);
    }
  }
}

}  // namespace
}  // namespace zoks
