// A game in play: the play loop, the falling column, rotation, lines and chains, the level
// picture and status panel, and the drop timing with the level clock.
#pragma once

#include "game/Flow.h"
#include "game/State.h"

namespace zoks {

// Drop timing and level clock.
void CalibrateSpeed(Zoks& z);
void SetLevelPalette(Zoks& z);
void LevelUp(Zoks& z);

// Level picture and status panel.
void ShowLevelScreen(Zoks& z);
void DrawStatusPanel(Zoks& z);
void DrawScore(Zoks& z);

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
