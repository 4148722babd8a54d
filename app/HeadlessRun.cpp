// The headless run: key script in, screenshots and the speaker's sound out.
#include "app/HeadlessRun.h"

#include <cmath>
#include <ostream>

#include "app/KeptRecordings.h"
#include "app/Run.h"
#include "game/Recording.h"
#include "platform/KeyScript.h"
#include "platform/Screenshot.h"
#include "platform/ShownText.h"
#include "platform/Wav.h"
#include "platform/headless/HeadlessPc.h"

namespace zoks {

namespace {

int64_t Micros(double seconds) {
  return static_cast<int64_t>(std::llround(seconds * 1e6));
}

}  // namespace

int RunHeadless(const Options& given, const GameFiles& files, std::ostream& err) {
  // A headless run shows demos on its title only when told to: its key scripts are written for
  // a title that waits.
  Options options = given;
  if (!options.given.count("attract")) options.attractSeconds = 0;
  // A headless run's keys are its --keys script already: a --record here would write nothing.
  if (!options.recordFile.empty()) {
    err << "zoks: --record records a game played in the window; a headless run plays the keys of "
           "its --keys script\n";
    return 2;
  }
  KeyScript script;
  // A recording of one game alone plays that game from the title as it began, with the zoks it
  // was played with, and the run ends with it; it keeps no recording of its own.
  Demo oneGame;
  bool replaysOneGame = false;
  if (!options.keysFile.empty()) {
    std::string error;
    const std::string shown = FullPath(options.keysFile);
    if (!LoadKeyScript(shown, script, error)) {
      err << "zoks: " << ShownText(error, 4096, false) << "\n";
      return 2;
    }
    std::optional<char> monitor;
    replaysOneGame = OneGameOf(script, shown, oneGame, monitor, error);
    if (!error.empty()) {
      err << "zoks: " << ShownText(error, 4096, false) << "\n";
      return 2;
    }
    if (replaysOneGame) {
      script.keys.clear();
      if (!options.monitor) options.monitor = monitor ? *monitor : 'C';
      options.recordGames = false;
    }
  }
  RunExtras extras;
  if (replaysOneGame) extras.replayGame = &oneGame;
  if (options.recordGames)
    extras.keepGame = RecordingKeeper(files.recordingFolder, options.seed, err);
  // Files the run writes are named in full in its messages.
  std::vector<Screenshot> shots = options.screenshots;
  for (Screenshot& shot : shots) shot.file = FullPath(shot.file);
  const std::string wavFile = FullPath(options.wavFile);

  HeadlessPc pc;
  // A signal may ask the run to end while the keys are handed to the PC, before the game runs
  // (a long key script takes a while): nothing is read or won yet, so nothing is saved.
  try {
    for (const ScriptedKey& key : script.keys) pc.ScheduleKey(key.atUs, key.key);
  } catch (const QuitRequest&) {
    return 0;
  }
  size_t shotsTaken = 0;
  for (const Screenshot& shot : shots) {
    pc.ScheduleAction(Micros(shot.atSeconds), [&err, &shotsTaken, file = shot.file](HeadlessPc& p) {
      std::string error;
      if (!SaveScreenshot(p, file, error))
        err << "zoks: screenshot " << ShownText(error, 4096, false) << "\n";
      ++shotsTaken;
    });
  }
  bool idleLimit = false;
  if (options.untilSeconds) {
    pc.SetPowerOffAt(Micros(*options.untilSeconds));
  } else {
    idleLimit = true;
    // A game replayed by itself plays its keys from the title on: for as long as they last.
    const int64_t lastKeyUs = replaysOneGame && !oneGame.keys.empty()
                                  ? oneGame.keys.back().atUs - oneGame.start.timeline.nowUs
                                  : pc.LastScheduledKeyUs();
    pc.SetPowerOffAt(lastKeyUs + Micros(kIdleAfterScriptSeconds));
  }

  int status = 0;
  try {
    status = PlayZoks(pc, options, files, options.seed, err, extras);
  } catch (const PowerOff&) {
    status = 124;
    if (idleLimit) {
      err << "zoks: the key script ended and the game waited " << kIdleAfterScriptSeconds
          << " s for more; switched off\n";
    }
  }
  if (shotsTaken < shots.size()) {
    err << "zoks: " << shots.size() - shotsTaken << " screenshot(s) not taken: the run ended at "
        << static_cast<double>(pc.Now()) / 1e6 << " s\n";
  }
  if (!wavFile.empty()) {
    std::string error;
    if (!WriteSpeakerWav(wavFile, pc.GetSpeaker(), pc.Now(), error, options.volume)) {
      err << "zoks: cannot write the sound: " << ShownText(error, 4096, false) << "\n";
      if (status == 0) status = 1;
    }
  }
  return status;
}

}  // namespace zoks
