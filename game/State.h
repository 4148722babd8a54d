// Everything the game keeps, grouped by how long it lives: for the run (buffers, score table,
// sound switch), for a game (level, score, timing), for a column (position, colours, counts),
// and for one line search. One `Zoks` holds it all and is passed by reference to every screen
// and operation.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/ImageList.h"
#include "gfx/Picture.h"
#include "gfx/Screen.h"
#include "platform/Pc.h"
#include "platform/PlayerFiles.h"

namespace zoks {

// Capacities of the game's buffers, in bytes. Each bounds what may be loaded or captured into it.
namespace capacity {
inline constexpr size_t kPieceList = 3052;
inline constexpr size_t kWellBuffer = 23730;
inline constexpr size_t kColumnImage = 906;
inline constexpr size_t kCellScratch = 906;
inline constexpr size_t kPreviewBackground = 906;
inline constexpr size_t kCollapseStrip = 3602;
inline constexpr size_t kPictureBuffer = 64782;
inline constexpr size_t kBoxPacked = 3370;
inline constexpr size_t kPackedPicture[6] = {20982, 18836, 23350, 29844, 18630, 29736};
inline constexpr size_t kCursorImage = 602;
inline constexpr size_t kPanelPacked = 1062;
inline constexpr size_t kPanelList = 3142;
inline constexpr size_t kScoreBoardPacked = 9336;
inline constexpr size_t kPaletteList = 6002;
// The match lists hold every cell the walks of one pass can record, even in the fullest well
// (84 start cells, four walks, at most 12 cells each), so no entry is ever lost.
inline constexpr size_t kMatchEntries = 84 * 4 * 12 + 1;
}  // namespace capacity

// The byte buffers, allocated once with their capacities and never resized.
struct Buffers {
  Buffers();
  std::vector<uint8_t> pieceList;
  std::vector<uint8_t> wellBuffer;
  std::vector<uint8_t> columnImage;
  std::vector<uint8_t> cellScratch;
  std::vector<uint8_t> previewBackground;
  std::vector<uint8_t> collapseStrip;
  std::vector<uint8_t> pictureBuffer;
  std::vector<uint8_t> boxPacked;
  std::array<std::vector<uint8_t>, 6> packedPictures;  // index 0 holds Pic1.pac
  std::vector<uint8_t> cursorImage;
  std::vector<uint8_t> panelPacked;
  std::vector<uint8_t> panelList;
  std::vector<uint8_t> scoreBoardPacked;
  std::vector<uint8_t> paletteList;
};

// The score table: five entries, each a score and a name of up to twelve characters, kept in
// the score file as five records of the score (two bytes, low first) and the name (twelve
// bytes, filled up with blanks).
inline constexpr int kTableEntries = 5;
inline constexpr size_t kNameChars = 12;
inline constexpr size_t kScoreRecordBytes = 2 + kNameChars;
inline constexpr size_t kScoreTableBytes = kTableEntries * kScoreRecordBytes;

struct HighScoreEntry {
  int16_t score = 0;
  std::string name;  // up to kNameChars characters; as read from the file, exactly that many
};

// Entries 1 to kTableEntries are the table; the one after them takes the entry the ranking
// pushes out; index 0 is unused.
using HighScores = std::array<HighScoreEntry, kTableEntries + 2>;

struct Demo;  // a recorded game, game/Attract.h

// A game the player played to its game over, as a run that keeps a recording of each game keeps
// it.
struct PlayedGame {
  std::string start;              // its "# game:" note: where and how it began
  HighScores table;               // the score table as it began
  char monitor = 'C';             // the start-up's answer: the zoks it was played with
  std::vector<ScriptedKey> keys;  // the player's keys from its start to its game over
  int64_t overUs = 0;             // the moment of its game over, on the game's timeline
  int score = 0;
  std::string name;  // the name typed for its place in the table; empty: none
  bool over = false;
};

// What lives for the whole run.
struct RunState {
  // Where the run's files are: the folder holding the artwork (held open; by default the
  // working folder) and the score file. The command line's set-up chooses them before the game
  // starts.
  Folder artFolder;
  FilePlace scoreFile = FilePlace("Score.dat");
  Buffers buffers;
  HighScores highScores;
  int16_t bestScore = 0;
  int16_t soundOn = 1;  // 1 on, -1 off
  std::string keyText;  // the monitor answer, later the level select's last key
  std::array<std::string, 29> helpLines;
  int16_t dropCounter = 0;  // carries over from column to column and game to game
  int16_t cursorX = 99;
  // The answer to the start-up question given on the command line (--monitor), if any.
  std::string monitorAnswer;
  bool monitorAnswerGiven = false;
  // Set once the score table has been read: from then on quitting saves it.
  bool scoresLoaded = false;
  // The five records as read at start-up, or as this run last saved them while it went on
  // (SaveScoresSoFar): a save compares them with what the file holds then, to find whether
  // another game saved meanwhile.
  std::array<uint8_t, kScoreTableBytes> loadedRecords{};
  // The table entry of the game being ranked whose name is not settled yet (0: none), and what
  // has been typed for it so far.
  int pendingEntry = 0;
  std::string pendingName;
  // Set when the score file refused a save while the run went on, or was found at start-up not
  // to take one: the saves of won entries (KeepWonEntry) are then left to the run's own save.
  bool keepingRefused = false;
  // Set by the run's own save when it ends: that save is made once.
  bool scoresSaved = false;
  // The program's exit status once the table has been saved (Next::End).
  int exitStatus = 0;
  // Pictures already reported as damaged (bit k for Pic<k+1>.pac), so each is named once.
  unsigned damagedPicturesReported = 0;
  // Seconds on the title without a key before a demo game plays (0: never).
  int attractSeconds = 0;
  // A demo game plays: it is never ranked and never saved.
  bool playingDemo = false;
  // The demo that plays next, counted over the demos there are.
  int nextDemo = 0;
  // The start-up's answer was M: the zoks of a mono monitor.
  bool monoZoks = false;
  // Set by a run that keeps a recording of each game the player plays: called for each game
  // once it is over and the name for its place in the table is settled. None: nothing is kept.
  std::function<void(const PlayedGame&)> keepGame;
  // The game being played, or over and waiting for its name, while it is to be kept.
  std::optional<PlayedGame> playedGame;
  // A recorded game to play by itself from the title (a replay of one kept game); the run ends
  // with it.
  std::shared_ptr<const Demo> gameToReplay;
};

// What lives for one game.
struct GameState {
  int16_t level = 0;  // 0 to 4, shown as 1 to 5
  int16_t score = 0;
  int16_t delayBase = 10000;
  int16_t delayStep = 1900;
  int16_t dropInterval = 10000;
  double levelStart = 0;
  int16_t topLevelReached = 0;
  int16_t firstColumn = 1;  // 1 until the first column has spawned, then -1
  int16_t lastKey = 0;
  std::array<int16_t, 5> nextColours{};  // entry 0 is always 0
  int16_t nextCount = 2;
  int16_t freeCells = 0;
  // The table entry this game's score took (0: none), once the game-over sequence has ranked it;
  // the score board takes it from here.
  std::optional<int> rankedEntry;
};

// The falling column.
struct ColumnState {
  int16_t columnX = 191;
  int16_t columnY = 12;
  std::array<int16_t, 5> columnColours{};  // entry 1 the bottom zok; entry 0 is always 0
  int16_t columnLength = 1;
  int16_t enteredZoks = 1;
  int16_t pendingZoks = 0;
  int16_t landed = 0;
};

// One line search after a landing.
struct ScanState {
  std::vector<int16_t> matchX = std::vector<int16_t>(capacity::kMatchEntries);
  std::vector<int16_t> matchY = std::vector<int16_t>(capacity::kMatchEntries);
  std::vector<int16_t> clearX = std::vector<int16_t>(capacity::kMatchEntries);
  std::vector<int16_t> clearY = std::vector<int16_t>(capacity::kMatchEntries);
  int matchTally = 0;
  int clearCount = 0;
  int16_t chainCount = 0;
  int16_t linesFound = 0;
};

// The whole game on one PC.
struct Zoks {
  explicit Zoks(Pc& pc, std::ostream& warnings);
  Pc& pc;
  std::ostream& warnings;  // damaged artwork and score-file trouble are reported here
  Screen screen;
  LzwDecoder decoder;
  RunState run;
  GameState game;
  ColumnState column;
  ScanState scan;
};

// Spans of a buffer, for the drawing operations.
inline std::span<uint8_t> Span(std::vector<uint8_t>& b) {
  return {b.data(), b.size()};
}
inline ByteView View(const std::vector<uint8_t>& b) {
  return {b.data(), b.size()};
}

// The well: 7 columns of 15-pixel cells from x = 146, 12 rows from y = 12, floor at y = 192.
namespace well {
inline constexpr int kLeft = 146;
inline constexpr int kTop = 12;
inline constexpr int kCell = 15;
inline constexpr int kColumns = 7;
inline constexpr int kRows = 12;
inline constexpr int kFloor = 192;
inline constexpr int kSpawnX = 191;
}  // namespace well

}  // namespace zoks
