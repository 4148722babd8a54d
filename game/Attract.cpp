// The demo games of the idle title: reading them from their recordings and playing one as the
// recording played it, the run's own state kept aside meanwhile.
#include "game/Attract.h"

#include <cstdio>

#include "game/Flow.h"
#include "game/Helpers.h"
#include "platform/PlayerFiles.h"

namespace zoks {

std::string GameStartText(const GameStart& start) {
  return "level " + std::to_string(start.level) + " drops " + std::to_string(start.dropCounter) +
         " best " + std::to_string(start.bestScore) + " sound " + std::to_string(start.soundOn) +
         " timeline " + TimelineText(start.timeline);
}

bool ParseGameStart(std::string_view text, GameStart& start) {
  const std::string copy(text);
  GameStart read;
  int used = 0;
  if (std::sscanf(copy.c_str(), "level %d drops %d best %d sound %d timeline %n", &read.level,
                  &read.dropCounter, &read.bestScore, &read.soundOn, &used) != 4 ||
      used == 0)
    return false;
  if (read.level < 0 || read.level > 4 || (read.soundOn != 1 && read.soundOn != -1) ||
      read.dropCounter < INT16_MIN || read.dropCounter > INT16_MAX || read.bestScore < INT16_MIN ||
      read.bestScore > INT16_MAX)
    return false;
  if (!ParseTimeline(std::string_view(copy).substr(static_cast<size_t>(used)), read.timeline))
    return false;
  start = read;
  return true;
}

GameStart CurrentGameStart(const Zoks& z) {
  GameStart start;
  start.level = z.game.level;
  start.dropCounter = z.run.dropCounter;
  start.bestScore = z.run.bestScore;
  start.soundOn = z.run.soundOn;
  start.timeline = z.pc.CurrentTimeline();
  return start;
}

bool PlaysTheSame(const KeyScript& script, std::string& why) {
  const std::string* plays = script.Note("plays");
  const std::string* build = script.Note("build");
  const std::string maker = build ? *build : std::string("a build that does not say which");
  if (!plays || *plays != std::to_string(kPlayVersion)) {
    why = "it was recorded by " + maker + ", which plays otherwise than this build (play " +
          (plays ? *plays : std::string("unknown")) + ", this build plays " +
          std::to_string(kPlayVersion) + "); it would not replay the same";
    return false;
  }
  return true;
}

bool DemoFromScript(const KeyScript& script, Demo& demo, std::string& why) {
  const std::string* game = script.Note("game");
  if (!game) {
    why = "it holds no game (no '# game:' note)";
    return false;
  }
  Demo read;
  if (!ParseGameStart(*game, read.start)) {
    why = "its '# game:' note is not one this build reads";
    return false;
  }
  // The key that began the game was taken at its start: the game's own keys come after.
  for (const ScriptedKey& key : script.keys) {
    if (key.atUs > read.start.timeline.nowUs) read.keys.push_back(key);
  }
  demo = std::move(read);
  return true;
}

std::vector<Demo> LoadDemos(const Zoks& z) {
  std::vector<Demo> demos;
  for (int n = 1; n <= 5; ++n) {
    const std::string name = "Demo" + std::to_string(n) + ".keys";
    const FileBytes file = ReadWholeFile(FilePlace(z.run.artFolder, name));
    if (file.got == Got::Missing) continue;  // fewer demos, or none
    KeyScript script;
    std::string why = file.why;
    Demo demo;
    if (file.got != Got::Bytes || !ParseKeyScript(file.bytes, script, why) ||
        !PlaysTheSame(script, why) || !DemoFromScript(script, demo, why)) {
      z.warnings << "zoks: the demo " << ArtPath(z, name) << " is not played: " << why << "\n";
      continue;
    }
    demos.push_back(std::move(demo));
  }
  return demos;
}

DemoEnd PlayDemo(Zoks& z, const Demo& demo, bool playerEnds) {
  // Everything the demo's game may change, kept aside: the run (the table, the best score, the
  // sound switch, the drop counter, the cursor), the game, and the PC's time and chance.
  const RunState run = z.run;
  const GameState game = z.game;
  const ColumnState column = z.column;
  const ScanState scan = z.scan;
  const Pc::SavedTimeline timeline = z.pc.SaveTimeline();
  auto restore = [&] {
    z.pc.StopScript();
    z.pc.DropWaitingKeys();
    z.pc.RestoreTimeline(timeline);
    z.run = run;
    z.game = game;
    z.column = column;
    z.scan = scan;
  };

  // The title shows the demo's level, as the recording's title did when its game began.
  MoveCursorTo(z, demo.start.level);
  z.game = GameState{};
  z.column = ColumnState{};
  z.scan = ScanState{};
  z.game.level = static_cast<int16_t>(demo.start.level);
  z.run.dropCounter = static_cast<int16_t>(demo.start.dropCounter);
  z.run.bestScore = static_cast<int16_t>(demo.start.bestScore);
  z.run.soundOn = static_cast<int16_t>(demo.start.soundOn);
  z.run.playingDemo = true;
  z.pc.DropWaitingKeys();
  z.pc.EnterTimeline(demo.start.timeline);
  z.pc.PlayScript(demo.keys, playerEnds);
  DemoEnd end;
  try {
    Next next = StartGame(z);
    while (next == Next::Play) next = PlayLoop(z);
    if (next == Next::GameOver) GameOver(z);
    // Ended by the player, the game was given up with Esc in no time the player saw.
    end.gameOver = !z.pc.Hurrying();
  } catch (...) {
    // The run ends (the window closed, the machine switched off): it saves what the title had.
    restore();
    throw;
  }
  end.score = z.game.score;
  end.gameNowUs = z.pc.GameNow();
  restore();
  return end;
}

}  // namespace zoks
