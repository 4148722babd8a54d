// The set-up every run shares.
#include "app/Run.h"

#include <memory>
#include <ostream>
#include <string>

#include "game/Flow.h"

namespace zoks {

// Everything is placed in z.run before RunZoks, because that call plays the whole run and its
// result is the exit status.
int PlayZoks(Pc& pc, const Options& options, const GameFiles& files, std::optional<uint64_t> seed,
             std::ostream& err, const RunExtras& extras) {
  if (seed) pc.FixSeed(*seed);
  Zoks z(pc, err);
  z.run.artFolder = files.art;
  z.run.scoreFile = files.score;
  z.run.attractSeconds = options.attractSeconds;
  if (options.monitor) {
    z.run.monitorAnswerGiven = true;
    z.run.monitorAnswer = std::string(1, *options.monitor);
  }
  // The game gets its own shared copy, so it does not depend on how long the caller's recording
  // lives.
  if (extras.replayGame) z.run.gameToReplay = std::make_shared<const Demo>(*extras.replayGame);
  if (extras.keepGame) {
    z.run.keepGame = extras.keepGame;
    pc.KeepKeyLog(true);
  }
  return RunZoks(z);
}

}  // namespace zoks
