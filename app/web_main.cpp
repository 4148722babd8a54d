// zoks on a web page: the artwork built into the page, the player's files kept by the browser,
// and the game on the web PC, set up as every run is.
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string_view>

#include "app/GameFiles.h"
#include "app/Run.h"
#include "platform/web/WebPc.h"

namespace {

// The page's surroundings as the shared set-up sees them: the artwork is the copy built into the
// page, and the player's folder under the XDG data folder is the one the browser keeps.
const char* WebEnv(const char* name) {
  const std::string_view wanted = name;
  if (wanted == "ZOKS_DATA") return zoks::kWebArtFolder;
  if (wanted == "XDG_DATA_HOME") return zoks::kWebDataHome;
  return std::getenv(name);
}

}  // namespace

int main() {
  zoks::WebPc pc;
  const zoks::Options options;
  zoks::FileSurroundings around;
  around.env = WebEnv;
  int status = 0;
  const std::optional<zoks::GameFiles> files = zoks::SetUpGameFiles("", around, std::cerr, status);
  if (!files) {
    pc.ShowEnded(status);
    return status;
  }
  // A page asked for a seed plays as the headless PC does: that seed, and switched on at the
  // headless PC's time of day, from which the start-up's speed calibration counts its passes.
  const std::optional<uint64_t> seed = pc.PageSeed();
  pc.SwitchOn(seed ? std::optional<double>(12 * 3600.0) : std::nullopt);
  status = zoks::PlayZoks(pc, options, *files, seed, std::cerr);
  // Every save of the table went into the browser's storage at once; anything else the run
  // left among the player's files goes there now.
  pc.PersistFiles();
  pc.ShowEnded(status);
  return status;
}
