// Whether the window or the page must draw the simulated screen again: every change it would
// show counts (a palette level, one byte of video memory, one character cell, the cursor moving
// or blinking, the mode), and nothing else does.
#include <gtest/gtest.h>

#include <functional>

#include "platform/Pc.h"
#include "platform/ShownScreen.h"

namespace zoks {
namespace {

constexpr int64_t kBlinkUs = 16 * kFrameUs;

TEST(ShownScreen, TheCursorBlinksEvery16DisplayFrames) {
  EXPECT_TRUE(ShownScreen::CursorShown(0));
  EXPECT_TRUE(ShownScreen::CursorShown(kBlinkUs - 1));
  EXPECT_FALSE(ShownScreen::CursorShown(kBlinkUs));
  EXPECT_FALSE(ShownScreen::CursorShown(2 * kBlinkUs - 1));
  EXPECT_TRUE(ShownScreen::CursorShown(2 * kBlinkUs));
}

TEST(ShownScreen, NothingShownYetIsAChange) {
  Pc pc;
  const ShownScreen shown;
  EXPECT_TRUE(shown.Changed(pc, 0));
}

struct Case {
  const char* what;
  std::function<void(Pc&)> change;
  int64_t noteUs, lookUs;  // wall times: noted, then looked at
  bool changed;
};

// Notes the PC's screen as `c` says, changes it, and checks the verdict; then notes it again,
// after which nothing has changed.
void Check(Pc& pc, const Case& c) {
  ShownScreen shown;
  shown.Note(pc, c.noteUs);
  ASSERT_FALSE(shown.Changed(pc, c.noteUs)) << c.what;
  c.change(pc);
  EXPECT_EQ(shown.Changed(pc, c.lookUs), c.changed) << c.what;
  shown.Note(pc, c.lookUs);
  EXPECT_FALSE(shown.Changed(pc, c.lookUs)) << c.what;
}

TEST(ShownScreen, GraphicsScreenChangesWithVideoMemoryPaletteAndMode) {
  const Case cases[] = {
      {"nothing, much later", [](Pc&) {}, 0, 10 * kBlinkUs + 1, false},
      {"a video byte written with the value it had", [](Pc& pc) { pc.VideoMemory()[100] = 0; }, 0,
       0, false},
      {"the first video byte", [](Pc& pc) { pc.VideoMemory()[0] = 1; }, 0, 0, true},
      {"the last video byte", [](Pc& pc) { pc.VideoMemory()[kScreenBytes - 1] = 255; }, 0, 0, true},
      {"one level of the last colour",
       [](Pc& pc) {
         const uint8_t red = pc.Palette()[765], green = pc.Palette()[766], blue = pc.Palette()[767];
         pc.SetPaletteWriteIndex(255);
         pc.WritePaletteData(red);
         pc.WritePaletteData(green);
         pc.WritePaletteData(static_cast<uint8_t>(blue ^ 1));
       },
       0, 0, true},
      {"the text screen", [](Pc& pc) { pc.SetTextMode(); }, 0, 0, true},
  };
  for (const Case& c : cases) {
    Pc pc;
    pc.SetGraphicsMode();
    Check(pc, c);
  }
}

TEST(ShownScreen, TextScreenChangesWithCellsCursorBlinkAndMode) {
  const Case cases[] = {
      {"nothing, within one blink", [](Pc&) {}, 0, kBlinkUs - 1, false},
      {"nothing, the cursor on again two blinks later", [](Pc&) {}, 0, 2 * kBlinkUs, false},
      {"one cell",
       [](Pc& pc) {
         pc.LocateText(12, 40);
         pc.PrintText("A");
         pc.LocateText(1, 1);  // the cursor back where it was
       },
       0, 0, true},
      {"the cursor moved while it shows", [](Pc& pc) { pc.LocateText(5, 5); }, 0, 0, true},
      {"the cursor moved while it is off", [](Pc& pc) { pc.LocateText(5, 5); }, kBlinkUs,
       kBlinkUs + 1, false},
      {"the cursor blinked off", [](Pc&) {}, kBlinkUs - 1, kBlinkUs, true},
      {"the cursor blinked on", [](Pc&) {}, kBlinkUs, 2 * kBlinkUs, true},
      {"the graphics screen", [](Pc& pc) { pc.SetGraphicsMode(); }, 0, 0, true},
  };
  for (const Case& c : cases) {
    Pc pc;
    pc.SetTextMode();
    Check(pc, c);
  }
}

// Video memory left as it was in graphics mode is not compared in text mode, and the other way
// round: only what the screen shows counts.
TEST(ShownScreen, OnlyWhatTheModeShowsCounts) {
  Pc pc;
  pc.SetTextMode();
  ShownScreen shown;
  shown.Note(pc, 0);
  pc.VideoMemory()[0] = 7;
  EXPECT_FALSE(shown.Changed(pc, 0));
}

}  // namespace
}  // namespace zoks
