// Fuzzes the score file: any bytes as Score.dat are read into the table and saved again, and the
// saved file must hold the same five records and every byte that followed them.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "game/State.h"
#include "platform/headless/HeadlessPc.h"
#include "scores/Scores.h"

namespace {

using namespace zoks;

constexpr size_t kTableBytes = 70;

std::filesystem::path gFolder;

void RemoveFolder() {
  std::error_code ec;
  std::filesystem::remove_all(gFolder, ec);
}

void WriteFile(const uint8_t* data, size_t size) {
  std::ofstream out(kScoreFileName, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  CHECK(static_cast<bool>(out));
}

std::vector<uint8_t> ReadFile() {
  std::ifstream in(kScoreFileName, std::ios::binary);
  CHECK(static_cast<bool>(in));
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// The score file lives in the current folder: every input is tried in a private one, on a
// memory file system where there is one, so that saving costs no disk writes.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gFolder = MakePrivateFolder("score");
  if (chdir(gFolder.c_str()) != 0) {
    std::perror("zoks fuzz: private folder");
    std::abort();
  }
  std::atexit(RemoveFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static HeadlessPc* pc = new HeadlessPc;
  static std::ostringstream* warnings = new std::ostringstream;
  static Zoks* z = new Zoks(*pc, *warnings);
  warnings->str("");
  // Every input is a run of its own: a run saves its table once, so the latch starts open.
  z->run.scoresSaved = false;

  WriteFile(data, size);
  for (auto& entry : z->run.highScores) entry = {};
  CHECK(ReadScoreFile(*z));

  // Each record as stored; where the file ends early its bytes read as zeros.
  std::vector<uint8_t> padded(data, data + size);
  if (padded.size() < kTableBytes) padded.resize(kTableBytes, 0);
  for (size_t k = 1; k <= 5; ++k) {
    const uint8_t* record = padded.data() + 14 * (k - 1);
    const HighScoreEntry& entry = z->run.highScores[k];
    CHECK(entry.score == static_cast<int16_t>(static_cast<uint16_t>(record[0] | (record[1] << 8))));
    CHECK(entry.name == std::string(reinterpret_cast<const char*>(record + 2), 12));
  }
  CHECK(z->run.bestScore == z->run.highScores[1].score);

  // The overflow entry never reaches the file; a save writes the records back unchanged and
  // keeps every byte behind them.
  z->run.highScores[6] = {static_cast<int16_t>(size), std::string(size % 40, 'Q')};
  CHECK(SaveScoresAndEnd(*z) == 0);
  CHECK(ReadFile() == padded);
  CHECK(warnings->str().empty());
  // No temporary file is left behind.
  CHECK(std::distance(std::filesystem::directory_iterator("."),
                      std::filesystem::directory_iterator()) == 1);
  return 0;
}
