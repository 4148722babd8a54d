// A game in play: the play loop, the falling column, rotation, lines and chains, the level
// picture and status panel, and the drop timing with the level clock.
#pragma once

#include "game/Flow.h"
#include "game/State.h"

namespace zoks {

// Drop timing and level clock.
// The two pass counts of the fall speed: the interval at level 0 and how much shorter it gets
// per level.
struct Delays {
  int16_t base;
  int16_t step;
};
// The pass counts for a calibration that counted `count` passes in half a second.
Delays PickDelays(double count);
void CalibrateSpeed(Zoks& z);
void SetLevelPalette(Zoks& z);
void LevelUp(Zoks& z);

// Level picture and status panel.
void ShowLevelScreen(Zoks& z);
void DrawStatusPanel(Zoks& z);
void DrawScore(Zoks& z);
// The well's empty frame (Box.pac, unpacked into the well buffer) at its place.
void DrawWellFrame(Zoks& z);
// The next column (GameState::nextColours) in the preview box, over the box's background.
void DrawNextPreview(Zoks& z);

// The play loop's steps. SpawnColumn returns false when the well is full (the game is over).
bool SpawnColumn(Zoks& z);
void LockDelay(Zoks& z);

// The falling column.
void ProbeBelow(Zoks& z);
void StepDown(Zoks& z);
void MoveLeft(Zoks& z);
void MoveRight(Zoks& z);
void HardDrop(Zoks& z);
void EnterNextZok(Zoks& z);
void RotateColumn(Zoks& z);

// Lines, clearing, collapse and scoring.
void ScanLines(Zoks& z);
void ScanUp(Zoks& z, int px, int py);
void ScanRight(Zoks& z, int px, int py);
void ScanUpRight(Zoks& z, int px, int py);
void ScanUpLeft(Zoks& z, int px, int py);
void ClearLines(Zoks& z);

}  // namespace zoks
