// The simulated PC: what each call costs in simulated time, the key queue and its key strings,
// the clock's ticks, the display's retrace, random numbers, the palette and the text screen.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "gfx/KeyReader.h"
#include "platform/Keys.h"
#include "platform/headless/HeadlessPc.h"

namespace zoks {
namespace {

// --- Timing model --------------------------------------------------------------------------

TEST(PcTiming, EachCallCostsItsFixedSimulatedTime) {
  struct Case {
    const char* what;
    std::function<void(HeadlessPc&)> call;
    int64_t costUs;
  };
  const Case cases[] = {
      {"PollKey", [](HeadlessPc& pc) { pc.PollKey(); }, 40},
      {"PollKey with a key waiting",
       [](HeadlessPc& pc) {
         pc.PushKey({'a', 0x1E});
         pc.PollKey();
       },
       40},
      {"ReadKeyCode", [](HeadlessPc& pc) { ReadKeyCode(pc); }, 40},
      {"a clock reading", [](HeadlessPc& pc) { pc.Clock(); }, 2000},
      {"a display-status reading", [](HeadlessPc& pc) { pc.DisplayStatus(); }, 2},
      {"the fade-out pause of 10,000 turns", [](HeadlessPc& pc) { pc.DelayLoop(10000); }, 5000},
      {"two single turns make one microsecond",
       [](HeadlessPc& pc) {
         pc.DelayLoop(1);
         pc.DelayLoop(1);
       },
       1},
      {"no turns", [](HeadlessPc& pc) { pc.DelayLoop(0); }, 0},
  };
  for (const Case& c : cases) {
    HeadlessPc pc;
    const int64_t before = pc.Now();
    c.call(pc);
    EXPECT_EQ(pc.Now() - before, c.costUs) << c.what;
  }
}

// --- Keyboard ------------------------------------------------------------------------------

TEST(PcKeys, QueueHoldsFifteenKeysAndDropsTheSixteenth) {
  HeadlessPc pc;
  for (int i = 0; i < 16; ++i) pc.PushKey(KeyForCharacter(static_cast<uint8_t>('a' + i)));
  EXPECT_EQ(pc.KeysWaiting(), 15);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(pc.PollKey(), std::string(1, static_cast<char>('a' + i)));
  EXPECT_EQ(pc.PollKey(), "");
  // Room again once the queue has been read.
  pc.PushKey(KeyForCharacter('q'));
  EXPECT_EQ(pc.PollKey(), "q");
}

TEST(PcKeys, PollKeyGivesACharacterOrZeroAndTheScanCode) {
  struct Case {
    const char* name;
    std::string keyString;
  };
  const Case cases[] = {
      {"F1", std::string{'\0', '\x3B'}},
      {"Left", std::string{'\0', '\x4B'}},
      {"Right", std::string{'\0', '\x4D'}},
      {"Up", std::string{'\0', '\x48'}},
      {"Down", std::string{'\0', '\x50'}},
      {"Enter", "\r"},
      {"Esc", "\x1B"},
      {"Space", " "},
      {"Backspace", "\b"},
      {"KP5", "5"},
      {"KP8", "8"},
  };
  for (const Case& c : cases) {
    HeadlessPc pc;
    pc.PushKey(*KeyFromName(c.name));
    EXPECT_EQ(pc.PollKey(), c.keyString) << c.name;
    EXPECT_EQ(pc.PollKey(), "") << c.name;
  }
  HeadlessPc pc;
  pc.PushKey({0, 0x4B});  // an arrow of the keypad with NumLock off
  EXPECT_EQ(pc.PollKey(), (std::string{'\0', '\x4B'}));
}

TEST(PcKeys, WaitKeyCharGivesTheCharacterOrZero) {
  HeadlessPc pc;
  pc.ScheduleKey(500'000, *KeyFromName("Down"));
  pc.ScheduleKey(600'000, KeyForCharacter('n'));
  EXPECT_EQ(pc.WaitKeyChar(), 0);
  EXPECT_GE(pc.Now(), 500'000);
  EXPECT_EQ(pc.WaitKeyChar(), 'n');
  EXPECT_EQ(pc.PollKey(), "");  // the arrow's scan code was not left behind
}

TEST(PcKeys, ScheduledKeysArriveWhenSimulatedTimeReachesThem) {
  HeadlessPc pc;
  pc.ScheduleKey(1'000'000, KeyForCharacter('b'));
  pc.ScheduleKey(1'000'000, KeyForCharacter('c'));
  pc.ScheduleKey(200'000, KeyForCharacter('a'));
  EXPECT_EQ(pc.PollKey(), "");
  pc.Advance(300'000);
  EXPECT_EQ(pc.PollKey(), "a");
  EXPECT_EQ(pc.PollKey(), "");
  pc.Advance(700'000);
  EXPECT_EQ(pc.KeysWaiting(), 2);
  EXPECT_EQ(pc.PollKey(), "b");
  EXPECT_EQ(pc.PollKey(), "c");
  EXPECT_EQ(pc.PendingScheduledKeys(), 0u);
}

// --- Clock ---------------------------------------------------------------------------------

// --- Input sources and timelines ------------------------------------------------------------

// Polls until the queue has a key, and gives the simulated time at which it came.
int64_t FirstKeyAt(Pc& pc, std::string& key) {
  for (;;) {
    key = pc.PollKey();
    if (!key.empty()) return pc.Now();
  }
}

TEST(PcScript, KeysComeAtTheGamesMomentsEvenOnAnotherTimeline) {
  struct Case {
    const char* what;
    int64_t gameNowUs;  // the timeline the game sees when the script starts; -1: its own
  };
  const Case cases[] = {{"on the PC's own time", -1},
                        {"on a timeline behind the PC's", 1'000},
                        {"on a timeline ahead of it", 9'000'000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessPc pc;
    pc.Advance(5'000'000);
    if (c.gameNowUs >= 0) {
      Timeline t = pc.CurrentTimeline();
      t.nowUs = c.gameNowUs;
      pc.EnterTimeline(t);
    }
    const int64_t start = pc.GameNow();
    pc.PlayScript({{start + 200'000, {'a', 0x1E}}, {start + 300'000, {'b', 0x30}}}, false);
    std::string key;
    const int64_t first = FirstKeyAt(pc, key);
    EXPECT_EQ(key, "a");
    // At the first poll that reaches the moment: less than one poll's cost late.
    EXPECT_GE(pc.GameNow(), start + 200'000);
    EXPECT_LT(pc.GameNow(), start + 200'000 + kKeyPollCostUs);
    FirstKeyAt(pc, key);
    EXPECT_EQ(key, "b");
    EXPECT_EQ(pc.ScriptKeysLeft(), 0u);
    EXPECT_GT(first, 0);
  }
}

TEST(PcScript, ThePlayersKeyEndsADemoAndIsNotGivenToTheGame) {
  struct Case {
    const char* what;
    bool playerEnds;
  };
  for (const Case& c : {Case{"a demo", true}, Case{"a replay", false}}) {
    SCOPED_TRACE(c.what);
    HeadlessPc pc;
    pc.PlayScript({{1'000'000, {'a', 0x1E}}}, c.playerEnds);
    pc.ScheduleKey(300'000, {'x', 0x2D});
    std::string key;
    if (c.playerEnds) {
      // From the poll that brought the player's key on, the play loop's reading gives Esc, and
      // again whenever it looks, never the player's key nor the script's, until the script is
      // stopped; a plain poll sees an empty queue (a flush ends).
      while (!pc.Hurrying()) pc.PollKey();
      EXPECT_LT(pc.Now(), 300'000 + kKeyPollCostUs);
      EXPECT_EQ(pc.PollKey(), "");
      pc.Advance(2'000'000);
      for (int i = 0; i < 3; ++i) {
        const std::optional<KeyPress> read = pc.TakeOldestKeyAndEmpty();
        ASSERT_TRUE(read);
        EXPECT_EQ(PollText(*read), PollText(pckey::kEsc));
      }
      pc.StopScript();
      EXPECT_FALSE(pc.Hurrying());
      EXPECT_FALSE(pc.TakeOldestKeyAndEmpty());
      pc.ScheduleKey(pc.Now() + 1000, {'y', 0x15});
      FirstKeyAt(pc, key);
      EXPECT_EQ(key, "y");
    } else {
      // The script's key, the player's dropped.
      FirstKeyAt(pc, key);
      EXPECT_EQ(key, "a");
      EXPECT_FALSE(pc.Hurrying());
    }
  }
}

TEST(PcTimeline, AGameOnAnotherTimelineSeesItsClockAndChanceAndTheRunsComeBack) {
  HeadlessPc pc;
  pc.Randomize(5);
  pc.Advance(40'000'000);
  pc.DelayLoop(1);  // half a microsecond left over
  HeadlessPc alone;
  alone.Randomize(5);
  alone.Advance(40'000'000);
  alone.DelayLoop(1);

  // A recorded timeline, taken from a third PC at another moment.
  HeadlessPc recorder(3600);
  recorder.Randomize(9);
  recorder.Advance(7'777'777);
  const Timeline recorded = recorder.CurrentTimeline();
  const double recordedClock = recorder.Clock();
  const uint8_t recordedStatus = recorder.DisplayStatus();
  const double recordedRandom = recorder.Random();

  const Pc::SavedTimeline saved = pc.SaveTimeline();
  pc.EnterTimeline(recorded);
  EXPECT_EQ(pc.Clock(), recordedClock);
  EXPECT_EQ(pc.DisplayStatus(), recordedStatus);
  EXPECT_EQ(pc.Random(), recordedRandom);
  const int64_t before = pc.Now();
  pc.Advance(3'000'000);
  pc.RestoreTimeline(saved);
  // Simulated time only went on; the run's clock went on with it, its chance and its fraction
  // as they were.
  EXPECT_EQ(pc.Now(), before + 3'000'000);
  alone.Advance(pc.Now() - alone.Now());
  EXPECT_EQ(pc.GameNow(), alone.GameNow());
  EXPECT_EQ(pc.Clock(), alone.Clock());
  EXPECT_EQ(pc.Random(), alone.Random());
  pc.DelayLoop(1);
  alone.DelayLoop(1);
  EXPECT_EQ(pc.Now(), alone.Now());
}

TEST(PcTimeline, TextReadsBackExactlyAndRefusesWhatNoRunHad) {
  const Timeline t{123'456'789, 43200.5, 0.5, 0.75, 0x9e3779b97f4a7c15ULL};
  Timeline back;
  ASSERT_TRUE(ParseTimeline(TimelineText(t), back)) << TimelineText(t);
  EXPECT_EQ(back.nowUs, t.nowUs);
  EXPECT_EQ(back.startSeconds, t.startSeconds);
  EXPECT_EQ(back.delayRemainderUs, t.delayRemainderUs);
  EXPECT_EQ(back.videoRemainderUs, t.videoRemainderUs);
  EXPECT_EQ(back.random, t.random);
  for (const char* bad :
       {"", "12 0x1p+0 0x0p+0 0x0p+0", "-5 0x0p+0 0x0p+0 0x0p+0 1", "5 0x0p+0 0x1p+0 0x0p+0 1",
        "5 0x0p+0 0x0p+0 0x0p+0 1 more", "5 inf 0x0p+0 0x0p+0 1", "5 0x0p+0 nan 0x0p+0 1"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseTimeline(bad, back));
  }
}

TEST(PcClock, StepsInWholeTicksAndNeverRunsBackwards) {
  for (const double start : {0.0, 12 * 3600.0, 86399.0}) {
    SCOPED_TRACE(testing::Message() << "switched on at " << start);
    HeadlessPc pc(start);
    double last = pc.Clock();
    EXPECT_LE(last, start + 0.003 + 1 / kTicksPerSecond);
    EXPECT_GT(last, start - 1 / kTicksPerSecond);
    int steps = 0;
    const int64_t from = pc.Now();
    while (pc.Now() - from < 10'000'000) {
      const double now = pc.Clock();
      const double ticks = now * kTicksPerSecond;
      ASSERT_NEAR(ticks, std::round(ticks), 1e-6) << now;
      ASSERT_GE(now, last);
      if (now != last) {
        ASSERT_NEAR((now - last) * kTicksPerSecond, 1.0, 1e-6);
        ++steps;
      }
      last = now;
    }
    // Ten seconds hold 182 ticks.
    EXPECT_GE(steps, 182);
    EXPECT_LE(steps, 183);
  }
}

TEST(PcClock, GoesOnPastMidnight) {
  HeadlessPc pc(86399.9);
  pc.Advance(2'000'000);
  EXPECT_GT(pc.Clock(), 86400.0);
}

// The speed calibration counts clock readings for half a second. With 2 ms per reading it
// counts about 250 wherever in a tick it starts, and the game picks the same speed class
// (226 to 275 readings) on every machine.
TEST(PcClock, HalfASecondOfReadingsCountsAbout250) {
  for (const double start : {0.0, 12 * 3600.0, 86000.0}) {
    for (int64_t phaseUs = 0; phaseUs < 56'000; phaseUs += 1'700) {
      SCOPED_TRACE(testing::Message() << "start " << start << " phase " << phaseUs);
      HeadlessPc pc(start);
      pc.Advance(phaseUs);
      // The game keeps the clock in single precision.
      const float noted = static_cast<float>(pc.Clock());
      int count = 0;
      do {
        ++count;
      } while (static_cast<float>(pc.Clock()) - noted < 0.5f);
      EXPECT_GE(count, 226);
      EXPECT_LE(count, 275);
    }
  }
}

// --- Display -------------------------------------------------------------------------------

TEST(PcDisplay, RetraceFollowsSimulatedTimeAtSeventyHertz) {
  HeadlessPc pc;
  // From any moment, a loop waiting for the retrace ends within one frame.
  for (int64_t phase = 0; phase < kFrameUs; phase += 997) {
    pc.Advance(997);
    const int64_t from = pc.Now();
    while (!(pc.DisplayStatus() & kStatusRetrace)) {
    }
    EXPECT_LE(pc.Now() - from, kFrameUs);
  }
  // One simulated second holds 70 retraces, each a short part of its frame and blanked.
  while (pc.DisplayStatus() & kStatusRetrace) {
  }
  const int64_t from = pc.Now();
  int starts = 0;
  int64_t retraceUs = 0;
  bool was = false;
  while (pc.Now() - from < 1'000'000) {
    const uint8_t status = pc.DisplayStatus();
    const bool in = status & kStatusRetrace;
    if (in) {
      EXPECT_TRUE(status & kStatusBlanked);
      retraceUs += kStatusReadCostUs;
    }
    starts += in && !was;
    was = in;
  }
  EXPECT_GE(starts, 69);
  EXPECT_LE(starts, 71);
  EXPECT_GT(retraceUs, 0);
  EXPECT_LT(retraceUs, 1'000'000 / 4);
}

TEST(PcDisplay, DefaultPaletteHasBlackColourZero) {
  HeadlessPc pc;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pc.Palette()[i], 0);
  // The mode switch loads the default palette again.
  pc.SetPaletteWriteIndex(0);
  for (int i = 0; i < 3; ++i) pc.WritePaletteData(40);
  pc.SetGraphicsMode();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pc.Palette()[i], 0);
  // Not every colour is black.
  int lit = 0;
  for (const uint8_t level : pc.Palette()) lit += level != 0;
  EXPECT_GT(lit, 256);
}

TEST(PcDisplay, PaletteIndexAdvancesAfterEachBlue) {
  struct Case {
    uint8_t first;
    int levels;
  };
  const Case cases[] = {{10, 6}, {1, 255 * 3}, {254, 9}};  // the last wraps round to colour 0
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from colour " << int(c.first));
    HeadlessPc pc;
    pc.SetPaletteWriteIndex(c.first);
    for (int i = 0; i < c.levels; ++i) pc.WritePaletteData(static_cast<uint8_t>(i % 61 + 1));
    for (int i = 0; i < c.levels; ++i) {
      const size_t at = (c.first * 3u + static_cast<size_t>(i)) % 768;
      ASSERT_EQ(pc.Palette()[at], i % 61 + 1) << i;
    }
    pc.SetPaletteReadIndex(c.first);
    for (int i = 0; i < c.levels; ++i) ASSERT_EQ(pc.ReadPaletteData(), i % 61 + 1) << i;
  }
  // Levels are six bits; reading does not move the write index.
  HeadlessPc pc;
  pc.SetPaletteWriteIndex(20);
  pc.WritePaletteData(0xFF);
  pc.SetPaletteReadIndex(20);
  EXPECT_EQ(pc.ReadPaletteData(), 63);
  pc.WritePaletteData(0x41);
  EXPECT_EQ(pc.Palette()[61], 1);
}

// --- Random numbers ------------------------------------------------------------------------

std::vector<double> Draws(HeadlessPc& pc, int n) {
  std::vector<double> v;
  for (int i = 0; i < n; ++i) v.push_back(pc.Random());
  return v;
}

TEST(PcRandom, NumbersLieInZeroToOneAndSpreadOverIt) {
  HeadlessPc pc;
  pc.Randomize(43210.5);
  int buckets[10] = {};
  for (const double r : Draws(pc, 20000)) {
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
    ++buckets[static_cast<int>(r * 10)];
  }
  for (const int b : buckets) EXPECT_GT(b, 1500);
}

TEST(PcRandom, SameSeedSameSequenceAndAFixedSeedWins) {
  HeadlessPc a, b, c, fixedA, fixedB;
  a.Randomize(100.25);
  b.Randomize(100.25);
  c.Randomize(100.30);
  EXPECT_EQ(Draws(a, 50), Draws(b, 50));
  a.Randomize(100.25);
  EXPECT_NE(Draws(a, 50), Draws(c, 50));

  fixedA.FixSeed(7);
  fixedB.FixSeed(7);
  fixedA.Randomize(100.25);
  fixedB.Randomize(5555.5);
  EXPECT_EQ(Draws(fixedA, 50), Draws(fixedB, 50));
  fixedB.FixSeed(8);
  fixedA.Randomize(1);
  fixedB.Randomize(1);
  EXPECT_NE(Draws(fixedA, 50), Draws(fixedB, 50));
}

// --- Text screen ---------------------------------------------------------------------------

std::string TextRow(const Pc& pc, int row) {
  const auto& cells = pc.TextCells();
  return std::string(cells.begin() + row * kTextColumns, cells.begin() + (row + 1) * kTextColumns);
}

// A whole row of the text screen holding the text and blanks after it.
std::string Row(const std::string& text) {
  return text + std::string(kTextColumns - text.size(), ' ');
}

TEST(PcText, TextModeIsBlankWithTheCursorAtTheTopLeft) {
  HeadlessPc pc;
  pc.LocateText(3, 5);
  pc.PrintText("Hi");
  EXPECT_EQ(TextRow(pc, 2), Row("    Hi"));
  EXPECT_EQ(pc.TextCursorColumn(), 6);
  pc.SetGraphicsMode();
  pc.SetTextMode();
  EXPECT_EQ(pc.Mode(), DisplayMode::Text);
  EXPECT_EQ(TextRow(pc, 2), Row(""));
  EXPECT_EQ(pc.TextCursorRow(), 0);
  EXPECT_EQ(pc.TextCursorColumn(), 0);
}

TEST(PcText, ReadLineEchoesAndErases) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;  // key names, or characters typed one by one
    std::string line;
  };
  const Case cases[] = {
      {"typing and one erase", {"ab", "Backspace", "cd", "Enter"}, "acd"},
      {"erasing on an empty line keeps the prompt", {"Backspace", "Backspace", "x", "Enter"}, "x"},
      {"erasing everything",
       {"abc", "Backspace", "Backspace", "Backspace", "Backspace", "Enter"},
       ""},
      {"keys without a character are ignored", {"Left", "F1", "q", "Up", "Enter"}, "q"},
      {"Enter alone", {"Enter"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessPc pc;
    pc.PrintText("Name? ");
    int64_t at = 100'000;
    for (const std::string& k : c.keys) {
      if (const std::optional<KeyPress> named = KeyFromName(k)) {
        pc.ScheduleKey(at += 50'000, *named);
        continue;
      }
      for (const char ch : k) pc.ScheduleKey(at += 50'000, KeyForCharacter(uint8_t(ch)));
    }
    EXPECT_EQ(pc.ReadLine(), c.line);
    EXPECT_EQ(TextRow(pc, 0), Row("Name? " + c.line));
    EXPECT_EQ(pc.TextCursorRow(), 0);
    EXPECT_EQ(pc.TextCursorColumn(), 6 + static_cast<int>(c.line.size()));
  }
}

TEST(PcText, ReadLineLeavesLaterKeysWaiting) {
  HeadlessPc pc;
  for (const char ch : std::string("ok\rz")) pc.PushKey(KeyForCharacter(uint8_t(ch)));
  EXPECT_EQ(pc.ReadLine(), "ok");
  EXPECT_EQ(pc.PollKey(), "z");
}

TEST(PcText, ReadLineStaysOnItsRow) {
  HeadlessPc pc;
  pc.PrintText("Name? ");
  for (int i = 0; i < 100; ++i) pc.ScheduleKey(1000 + i * 1000, KeyForCharacter('w'));
  pc.ScheduleKey(200'000, KeyForCharacter(13));
  const std::string line = pc.ReadLine();
  EXPECT_GT(line.size(), 60u);
  EXPECT_EQ(TextRow(pc, 0), Row("Name? " + line));
  EXPECT_EQ(TextRow(pc, 1), Row(""));
}

TEST(PcText, ReadLineWithoutKeysEndsWhenTheMachineIsSwitchedOff) {
  HeadlessPc pc;
  pc.SetPowerOffAt(3'000'000);
  EXPECT_THROW(pc.ReadLine(), PowerOff);
}

}  // namespace
}  // namespace zoks
