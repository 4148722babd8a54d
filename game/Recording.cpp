// Writing and reading the notes of recordings.
#include "game/Recording.h"

#include <cstdlib>

#include "game/Attract.h"
#include "scores/ScoreTable.h"

namespace zoks {

namespace {

// Two lower-case digits per byte, the high half first, so the byte 31 becomes "1f". FromHex reads
// this form back.
std::string Hex(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (const uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

// Strict inverse of Hex: an odd length, a capital digit or any other character fails. Empty text
// succeeds with no bytes. When a bad digit turns up midway, `bytes` already holds the pairs before
// it, so the result counts only on true.
bool FromHex(const std::string& text, std::vector<uint8_t>& bytes) {
  auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  if (text.size() % 2 != 0) return false;
  bytes.clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    const int high = digit(text[i]), low = digit(text[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes.push_back(static_cast<uint8_t>(high * 16 + low));
  }
  return true;
}

// The score table is 70 bytes; a recording names no larger one.
constexpr size_t kLargestTable = 4096;

// The note that tells a recording of one game alone from one of a whole run.
constexpr const char* kHoldsNote = "holds";
constexpr const char* kOneGame = "one game";

// A script without the note succeeds and leaves `monitor` empty; only an answer other than C or M
// fails.
bool MonitorOf(const KeyScript& script, const std::string& path, std::optional<char>& monitor,
               std::string& error) {
  monitor.reset();
  if (const std::string* answer = script.Note("monitor")) {
    if (*answer != "C" && *answer != "M") {
      error = path + ": the monitor answer '" + *answer + "' is neither C nor M";
      return false;
    }
    monitor = (*answer)[0];
  }
  return true;
}

}  // namespace

// An empty table is written as "none", which ReadRecording takes as no table and leaves its bytes
// empty. The monitor note is left out when there was no answer.
std::string RecordingHeader(uint64_t seed, std::optional<char> monitor,
                            const std::vector<uint8_t>& table) {
  std::string header = "# zoks key script, seed " + std::to_string(seed) + "\n";
  header += "# replay: zoks --replay FILE, or zoks --headless --seed " + std::to_string(seed);
  if (monitor) header += std::string(" --monitor ") + *monitor;
  header += " --keys FILE\n";
  header += NoteLine("build", kBuildName);
  header += NoteLine("plays", std::to_string(kPlayVersion));
  header += NoteLine("seed", std::to_string(seed));
  if (monitor) header += NoteLine("monitor", std::string(1, *monitor));
  header += NoteLine("table", table.empty() ? "none" : Hex(table));
  return header;
}

// False has two meanings, told apart by `error`: empty means the script is not marked as one game,
// filled means it is but cannot be used.
bool OneGameOf(const KeyScript& script, const std::string& shown, Demo& game,
               std::optional<char>& monitor, std::string& error) {
  // Callers test `error` for emptiness after a false, so text left from an earlier call must not
  // survive.
  error.clear();
  const std::string* holds = script.Note(kHoldsNote);
  if (!holds || *holds != kOneGame) return false;
  std::string why;
  if (!PlaysTheSame(script, why)) {
    error = shown + " cannot be replayed: " + why;
    return false;
  }
  if (!DemoFromScript(script, game, why)) {
    error = shown + " cannot be replayed: " + why;
    return false;
  }
  return MonitorOf(script, shown, monitor, error);
}

// Everything is gathered in a local and moved out at the very end, so a failure leaves the
// caller's `recording` untouched.
bool ReadRecording(const std::string& path, Recording& recording, std::string& error) {
  Recording read;
  if (!LoadKeyScript(path, read.script, error)) return false;
  std::string why;
  Demo game;
  if (OneGameOf(read.script, path, game, read.monitor, error)) {
    read.game = std::move(game);
  } else if (!error.empty()) {
    return false;
  }
  const std::string* seed = read.script.Note("seed");
  // A single game may lack a seed, since PlayedGameText writes one only when it is given.
  if (!seed && !read.game) {
    error = path + ": not a recording (it names no seed)";
    return false;
  }
  // OneGameOf has already made this check for a single game.
  if (!read.game && !PlaysTheSame(read.script, why)) {
    error = path + " cannot be replayed: " + why;
    return false;
  }
  if (seed) {
    char* end = nullptr;
    read.seed = std::strtoull(seed->c_str(), &end, 10);
    // strtoull stops at the first character it cannot use, so "12x" leaves `end` on the x. It also
    // accepts a minus sign and wraps the value round, and empty text leaves `end` on the
    // terminator; both need their own test.
    if (seed->empty() || *end != '\0' || (*seed)[0] == '-') {
      error = path + ": the seed '" + *seed + "' is not a number";
      return false;
    }
  }
  if (!MonitorOf(read.script, path, read.monitor, error)) return false;
  if (const std::string* table = read.script.Note("table"); table && *table != "none") {
    // Two digits stand for one byte, so the limit is 8192 characters, tested before any are
    // converted.
    if (table->size() > 2 * kLargestTable || !FromHex(*table, read.table)) {
      error = path + ": its score table is not one of hexadecimal bytes";
      return false;
    }
  }
  recording = std::move(read);
  return true;
}

std::string PlayedGameText(const PlayedGame& game, std::optional<uint64_t> seed) {
  std::string text = "# zoks key script: one game, kept at its game over with the score " +
                     std::to_string(game.score) + "\n";
  text += "# replay: zoks --replay FILE, or zoks --headless --keys FILE\n";
  text += NoteLine("build", kBuildName);
  text += NoteLine("plays", std::to_string(kPlayVersion));
  if (seed) text += NoteLine("seed", std::to_string(*seed));
  text += NoteLine("monitor", std::string(1, game.monitor));
  std::vector<uint8_t> table(kScoreTableBytes);
  // Table entries count from 1 but records in the bytes from 0: entry 1 goes to offset 0, entry 3
  // two records in.
  for (int k = 1; k <= kTableEntries; ++k) {
    EncodeRecord(game.table[static_cast<size_t>(k)],
                 table.data() + kScoreRecordBytes * static_cast<size_t>(k - 1));
  }
  text += NoteLine("table", Hex(table));
  // This note is what makes OneGameOf accept the text as a single game.
  text += NoteLine(kHoldsNote, kOneGame);
  text += NoteLine("game", game.start);
  text += NoteLine("score", std::to_string(game.score));
  text += NoteLine("over", ScriptTime(game.overUs));
  for (const ScriptedKey& key : game.keys) {
    text += ScriptTime(key.atUs) + " " + KeyScriptName(key.key) + "\n";
  }
  return text;
}

// Hands over a finished game at most once; a game still in play stays where it is.
void KeepPlayedGame(Zoks& z, const std::string& name) {
  if (!z.run.playedGame || !z.run.playedGame->over) return;
  PlayedGame game = std::move(*z.run.playedGame);
  // A moved-from optional still holds a value, so it is emptied explicitly, and before the
  // callback runs; a second call then finds nothing to keep.
  z.run.playedGame.reset();
  game.name = name;
  if (z.run.keepGame) z.run.keepGame(game);
}

}  // namespace zoks
