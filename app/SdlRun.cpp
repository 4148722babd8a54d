// The real PC's run: the command line's settings, the key recording, and the game in a window.
#include "app/SdlRun.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "app/KeptRecordings.h"
#include "app/Run.h"
#include "app/WindowMemory.h"
#include "game/Recording.h"
#include "game/State.h"
#include "gfx/AssetFile.h"
#include "gfx/Icon.h"
#include "platform/PlayerFiles.h"
#include "platform/ShownText.h"
#include "platform/sdl/SdlSession.h"

namespace zoks {

namespace {

// A new folder of the run's own under the temporary folder, which only the player may look into:
// a name no folder had (made, not found), on every system.
std::optional<std::filesystem::path> NewTempFolder(const std::string& prefix, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path under = fs::temp_directory_path(ec);
  if (ec) {
    error = ec.message();
    return std::nullopt;
  }
  std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path folder = under / (prefix + std::to_string(random() % 1000000000));
    if (fs::create_directory(folder, ec)) {
      fs::permissions(folder, fs::perms::owner_all, ec);
      return folder;
    }
    if (ec) break;
  }
  error = ec ? ec.message() : "every name tried was taken";
  return std::nullopt;
}

// The icon of the window, drawn from the colour zoks of the artwork it plays with; none when
// the artwork lacks them (the game names the damaged file itself).
std::optional<Icon> WindowIcon(const Folder& art) {
  std::vector<uint8_t> zoks(capacity::kWellBuffer);
  std::vector<uint8_t> palettes(capacity::kPaletteList);
  LoadAssetFile(FilePlace(art, "Ball.pac"), zoks);
  LoadAssetFile(FilePlace(art, "Pal.pat"), palettes);
  std::string error;
  return DrawIcon(zoks, palettes, 64, error);
}

// A private folder for a replay's score table, removed when the replay ends.
struct ReplayFolder {
  std::filesystem::path path;
  ~ReplayFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

// The score table as the run begins, for the recording to replay with; none when unreadable.
std::vector<uint8_t> ReadTable(const FilePlace& file) {
  ReadForm form;
  form.maxBytes = 4096;
  const FileBytes got = ReadWholeFile(file, form);
  if (got.got != Got::Bytes) return {};
  return std::vector<uint8_t>(got.bytes.begin(), got.bytes.end());
}

}  // namespace

int RunSdl(const Options& given, const GameFiles& givenFiles) {
  Options options = given;
  GameFiles files = givenFiles;
  // A recorded run uses a fixed seed and the headless PC's time of day, so that
  // `zoks --headless --seed N --keys FILE` plays it again exactly. It shows no demo on its
  // title: its replay must not depend on the demos of the artwork it was played with. The key
  // script is kept here and saved whole over FILE (atomically) with every save of the scores
  // and when the run ends: a run that fails before it plays, or is killed, leaves a recording
  // that was there as it was.
  std::ostringstream record;
  const bool recording = !options.recordFile.empty();
  const FilePlace recordFile(FullPath(options.recordFile));
  std::optional<uint64_t> seed = options.seed;
  if (recording) {
    options.attractSeconds = 0;
    PendingFile probe;  // the folder takes files and nothing but a file stands in the place
    std::string why;
    if (!probe.Open(recordFile, why)) {
      std::cerr << "zoks: the key script: " << ShownText(why, 4096) << "\n";
      return 2;
    }
    if (!seed) {
      seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) %
             1'000'000'000;
    }
    record << RecordingHeader(*seed, options.monitor, ReadTable(files.score));
  }
  // A replay plays the recording's keys with its seed, its answer and its score table (a copy,
  // so the player's own table is never touched).
  Recording replay;
  ReplayFolder replayFolder;
  if (!options.replayFile.empty()) {
    std::string error;
    if (!ReadRecording(FullPath(options.replayFile), replay, error)) {
      std::cerr << "zoks: " << error << "\n";
      return 2;
    }
    options.attractSeconds = 0;
    // A replay keeps nothing of its own.
    options.recordGames = false;
    seed = replay.seed;
    options.monitor = replay.monitor;
    // A recording of one game alone plays it from the title, not its keys from the start.
    if (replay.game) replay.script.keys.clear();
    const std::optional<std::filesystem::path> made = NewTempFolder("zoks-replay-", error);
    if (!made) {
      std::cerr << "zoks: no folder for the replay's score table: " << error << "\n";
      return 1;
    }
    replayFolder.path = *made;
    files.score = FilePlace((replayFolder.path / "Score.dat").string());
    if (!replay.table.empty()) {
      const std::string bytes(replay.table.begin(), replay.table.end());
      if (!SaveFile(files.score, bytes, error)) {
        std::cerr << "zoks: the replay's score table: " << error << "\n";
        return 1;
      }
    }
  }
  bool recordWarned = false;
  const auto keepRecord = [&] {
    if (!recording) return;
    std::string why;
    if (!SaveFile(recordFile, record.str(), why) && !recordWarned) {
      std::cerr << "zoks: cannot save the key script: " << ShownText(why, 4096) << "\n";
      recordWarned = true;
    }
  };
  SdlSession session;
  std::string why;
  if (!session.Start(options.sound, why)) {
    std::cerr << "zoks: no display to open a window on (" << ShownText(why, 4096, false)
              << "); run zoks --headless to play without one\n";
    return 1;
  }

  SdlSettings settings;
  settings.fullscreen = options.fullscreen;
  settings.scale = options.scale;
  settings.aspect = options.aspect;
  settings.filter = options.filter;
  settings.screenshot = options.screenshot;
  settings.vsync = options.vsync;
  settings.sound = options.sound;
  settings.pauseWhenHidden = options.pauseWhenHidden;
  settings.volume = options.volume;
  settings.record = recording ? &record : nullptr;
  settings.keepFiles = keepRecord;
  if (!options.replayFile.empty()) {
    settings.replay = &replay.script;
    for (const Screenshot& shot : options.screenshots) {
      settings.shotsAt.push_back({std::llround(shot.atSeconds * 1e6), FullPath(shot.file)});
    }
    std::stable_sort(settings.shotsAt.begin(), settings.shotsAt.end(),
                     [](const auto& a, const auto& b) { return a.atUs < b.atUs; });
  }
  if (const std::optional<Icon> icon = WindowIcon(files.art)) {
    settings.iconSize = icon->size;
    settings.iconRgba = icon->rgba;
  }
  settings.screenshotFolder = [folder = files.screenshotFolder](std::string& error) {
    return MakeFolder(Utf8Path(folder), error) ? std::optional<std::string>(folder) : std::nullopt;
  };
  settings.bindings = options.bindings;
  std::string noFolder;
  if (const auto folder = PlayerFolder(XdgBase::Config, noFolder)) {
    settings.controllerMappings = (*folder / "gamecontrollerdb.txt").string();
    // The window opens where it was, unless the settings or the command line say how large or
    // whether full screen.
    const std::filesystem::path state = *folder / "window.state";
    if (!options.given.count("scale") && !options.given.count("fullscreen")) {
      settings.place = ReadWindowPlace(state, std::cerr);
    }
    settings.keepPlace = [state](const WindowPlace& place) {
      std::string error;
      if (!WriteWindowPlace(state, place, error)) {
        std::cerr << "zoks: the window's place is not remembered: " << ShownText(error, 4096, false)
                  << "\n";
      }
    };
  }
  std::string error;
  const std::unique_ptr<Pc> pc = OpenSdlPc(
      settings, recording || settings.replay ? 12 * 3600.0 : SecondsSinceMidnight(), error);
  if (!pc) {
    std::cerr << "zoks: " << ShownText(error, 4096, false)
              << "; run zoks --headless to play without a window\n";
    return 1;
  }
  RunExtras extras;
  if (replay.game) extras.replayGame = &*replay.game;
  if (options.recordGames)
    extras.keepGame = RecordingKeeper(files.recordingFolder, seed, std::cerr);
  const int status = PlayZoks(*pc, options, files, seed, std::cerr, extras);
  keepRecord();
  return status;
}

}  // namespace zoks
