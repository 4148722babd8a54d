// Where a run's files are: the artwork folder, the score table, the screenshots, the recordings.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "platform/PlayerFiles.h"

namespace zoks {

// Each as its full path, for messages, and the folders held open, through which the game reaches
// every file in them (a renamed folder keeps receiving its files; a path longer than the system
// takes in one name still works).
struct GameFiles {
  std::string artFolder;         // the twelve artwork files
  std::string scoreFile;         // Score.dat
  std::string screenshotFolder;  // F12's pictures; made when the first one is taken
  std::string recordingFolder;   // the kept recordings of games; made when the first is kept
  Folder art;
  FilePlace score;
};

// What the choice looks at besides the command line.
struct FileSurroundings {
  GetEnv env = SystemEnv;
  std::filesystem::path program;  // the running program's own file
};

// Chooses the run's files and gets the player's folder ready.
//  - `--data DIR`: everything in DIR, as in a shared games folder: artwork, Score.dat and the
//    screenshots together, the kept recordings in DIR/recordings.
//  - otherwise the artwork comes from ZOKS_DATA, else from the folder beside the program (a
//    build's data/, an install's share/games/zoks/), and the player's files from
//    $XDG_DATA_HOME/zoks/ (made with mode 0700). A Score.dat that an older build kept beside the
//    artwork is copied there once, when the player's folder has none yet; the old file stays.
// On trouble it says what, naming the full paths, and gives the exit status in `status`
// (2 for a missing artwork folder, 1 for a player's folder that cannot be used).
// `dataFrom` says where a data folder from the settings file was set ("FILE:N"), so that a
// message about it names that line; "" for one from the command line.
std::optional<GameFiles> SetUpGameFiles(const std::string& dataOption,
                                        const FileSurroundings& around, std::ostream& err,
                                        int& status, const std::string& dataFrom = "");

}  // namespace zoks
