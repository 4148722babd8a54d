// The set-up every run shares.
#include "app/Run.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>

#include "game/Flow.h"

namespace zoks {

bool EnterDataFolder(const Options& options, std::ostream& err) {
  if (options.dataDir.empty() || ::chdir(options.dataDir.c_str()) == 0) return true;
  err << "zoks: cannot use the data folder " << options.dataDir << ": " << std::strerror(errno)
      << "\n";
  return false;
}

int PlayZoks(Pc& pc, const Options& options, std::optional<uint64_t> seed, std::ostream& err) {
  if (seed) pc.FixSeed(*seed);
  Zoks z(pc, err);
  if (options.monitor) {
    z.run.monitorAnswerGiven = true;
    z.run.monitorAnswer = std::string(1, *options.monitor);
  }
  return RunZoks(z);
}

}  // namespace zoks
