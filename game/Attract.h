// The attract mode: on an idle title the game plays itself, one recorded demo game after
// another, and gives the title back as it was.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/State.h"
#include "platform/KeyScript.h"

namespace zoks {

// Which build's play a recording follows. A recording replays the same only on a build that
// plays the same, call for call; raise this whenever the game's timing or rules change (when the
// golden runs are recorded afresh for anything but a picture).
inline constexpr int kPlayVersion = 1;

// How a game began, as a recording notes it ("# game: level 2 drops 17 best 0 sound 1 timeline
// ..."): what the game takes over from the run and what the PC's time and chance were.
struct GameStart {
  int level = 0;
  int dropCounter = 0;
  int bestScore = 0;
  int soundOn = 1;
  Timeline timeline;
};
std::string GameStartText(const GameStart& start);
bool ParseGameStart(std::string_view text, GameStart& start);
// The start of the game about to begin now.
GameStart CurrentGameStart(const Zoks& z);

// Whether a recording can be replayed the same by this build: false with the reason (the build
// that made it plays otherwise, or it names none).
bool PlaysTheSame(const KeyScript& script, std::string& why);

// A recorded game as a demo: its start and its keys from its start to its end.
struct Demo {
  GameStart start;
  std::vector<ScriptedKey> keys;  // at the moments of the recording's timeline
};
// The first game of a recording as a demo; false with the reason when there is none to play.
bool DemoFromScript(const KeyScript& script, Demo& demo, std::string& why);

// The demos of the artwork folder (Demo1.keys to Demo5.keys) that this build plays the same.
std::vector<Demo> LoadDemos(const Zoks& z);

// How a demo ended.
struct DemoEnd {
  bool gameOver = false;  // it played to its game over; false: the player ended it
  int score = 0;          // the demo game's score when it ended
  int64_t gameNowUs = 0;  // the moment it ended, on the recording's timeline
};

// Plays the demo from its start to its game over, or until the player's key, button, click or
// touch; then the run is as it was before: the title's level, the best score, the sound switch,
// the drop counter, the random generator and the table, and nothing saved. The screen is left
// as the demo left it. Without `playerEnds` (a replay) the player's keys end nothing: the face
// steers the replay with them.
DemoEnd PlayDemo(Zoks& z, const Demo& demo, bool playerEnds = true);

}  // namespace zoks
