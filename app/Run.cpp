// The set-up every run shares.
#include "app/Run.h"

#include <csignal>
#include <ostream>
#include <string>

#include "game/Flow.h"

namespace zoks {

namespace {

extern "C" void OnEndSignal(int) {
  RequestQuitFromSignal();
}

}  // namespace

void CatchEndSignals() {
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

int PlayZoks(Pc& pc, const Options& options, const GameFiles& files, std::optional<uint64_t> seed,
             std::ostream& err) {
  if (seed) pc.FixSeed(*seed);
  Zoks z(pc, err);
  z.run.artFolder = files.artFolder;
  z.run.scoreFile = files.scoreFile;
  if (options.monitor) {
    z.run.monitorAnswerGiven = true;
    z.run.monitorAnswer = std::string(1, *options.monitor);
  }
  return RunZoks(z);
}

}  // namespace zoks
