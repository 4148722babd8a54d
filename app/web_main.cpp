// zoks on a web page: the artwork built into the page, the player's files kept by the browser,
// and the game on the web PC, set up as every run is.
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string_view>

#include "app/GameFiles.h"
#include "app/Run.h"
#include "game/Recording.h"
#include "platform/PlayerFiles.h"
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

// A replay's score table: in the page's memory beside the recording, never among the player's
// files, which the browser keeps.
constexpr const char* kReplayTable = "/replay/Score.dat";

}  // namespace

int main() {
  zoks::WebPc pc;
  zoks::Options options;
  zoks::FileSurroundings around;
  around.env = WebEnv;
  int status = 0;
  std::optional<zoks::GameFiles> files = zoks::SetUpGameFiles("", around, std::cerr, status);
  if (!files) {
    pc.ShowEnded(status);
    return status;
  }
  // A page asked for a seed plays as the headless PC does: that seed, and switched on at the
  // headless PC's time of day, from which the start-up's speed calibration counts its passes.
  std::optional<uint64_t> seed = pc.PageSeed();
  // A replay plays the recording's keys with its seed, its answer and its score table, as
  // `zoks --replay FILE` does in the window; one this build would not play the same is refused.
  zoks::Recording replay;
  const zoks::WebPc::ReplayAsked asked = pc.AskedReplay();
  if (asked.what == zoks::WebPc::ReplayAsked::Refused) {
    pc.ShowEnded(2);
    return 2;
  }
  if (asked.what == zoks::WebPc::ReplayAsked::File) {
    std::string error;
    if (!zoks::ReadRecording(asked.file, replay, error)) {
      pc.RefuseReplay(error);
      pc.ShowEnded(2);
      return 2;
    }
    // A kept game alone ranks nothing: it needs no table.
    if (!replay.table.empty() && !replay.game) {
      const std::string bytes(replay.table.begin(), replay.table.end());
      if (!zoks::SaveFile(zoks::FilePlace(kReplayTable), bytes, error)) {
        pc.RefuseReplay("its score table cannot be set up: " + error);
        pc.ShowEnded(1);
        return 1;
      }
    }
    files->scoreFile = kReplayTable;
    files->score = zoks::FilePlace(kReplayTable);
    seed = replay.seed;
    options.monitor = replay.monitor;
    options.attractSeconds = 0;
    // A recording of one game alone (a kept game) plays it from the title, not keys from the
    // start.
    if (replay.game) replay.script.keys.clear();
    pc.Replay(replay.script);
  }
  pc.SwitchOn(seed ? std::optional<double>(12 * 3600.0) : std::nullopt);
  zoks::RunExtras extras;
  if (replay.game) extras.replayGame = &*replay.game;
  status = zoks::PlayZoks(pc, options, *files, seed, std::cerr, extras);
  // Every save of the table went into the browser's storage at once; anything else the run
  // left among the player's files goes there now.
  pc.PersistFiles();
  pc.ShowEnded(status);
  return status;
}
