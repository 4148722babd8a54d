// zoks-demo: a player of ours that plays zoks well (it looks two columns ahead for lines and
// chains) on the headless PC, and keeps each game it plays as a recording: the demo games the
// idle title shows.
//
//   zoks-demo DATA_DIR OUT.keys SEED LEVEL [NAME]
//
// plays one game at LEVEL (1 to 5) from the title of a fresh run with SEED, types NAME at the
// score board when the game ranks, and leaves. OUT.keys replays it: zoks --replay OUT.keys, or
// zoks --headless --seed SEED --monitor C --keys OUT.keys.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/Flow.h"
#include "game/Recording.h"
#include "game/State.h"
#include "platform/KeyScript.h"
#include "platform/Keys.h"
#include "platform/PlayerFiles.h"
#include "platform/headless/HeadlessPc.h"

namespace zoks {
namespace {

constexpr int kW = well::kColumns;
constexpr int kH = well::kRows;
using Well = std::array<std::array<int, kW>, kH>;  // [row from the top][column], 0 empty

// The colour (1 to 5) of the zok whose probe pixel reads `pixel`, 0 for none.
struct ZokColours {
  std::array<int, 256> byPixel{};
  explicit ZokColours(const std::vector<uint8_t>& pieces) {
    size_t at = 0;
    for (int c = 1; c <= 5 && at + 4 <= pieces.size(); ++c) {
      const int w = pieces[at] | (pieces[at + 1] << 8);
      const int h = pieces[at + 2] | (pieces[at + 3] << 8);
      const size_t pixels = at + 4;
      if (w > 7 && h > 0 && pixels + static_cast<size_t>(w * h) <= pieces.size())
        byPixel[pieces[pixels + 7]] = c;
      at = pixels + static_cast<size_t>(w * h);
    }
  }
};

Well ReadWell(const Pc& pc, const ZokColours& colours) {
  Well well{};
  for (int j = 0; j < kH; ++j) {
    for (int k = 0; k < kW; ++k) {
      const int x = well::kLeft + well::kCell * k + 7;
      const int y = well::kTop + well::kCell * j;
      well[j][k] = colours.byPixel[pc.VideoMemory()[y * kScreenWidth + x]];
    }
  }
  return well;
}

// Clears every line of three or more of one colour (across, up, and both diagonals), lets the
// zoks above fall, and again while lines form. Gives the points of the chain: each cleared zok
// counts the more, the longer the chain.
int Resolve(Well& w) {
  int points = 0;
  for (int chain = 1;; ++chain) {
    std::array<std::array<bool, kW>, kH> clear{};
    bool any = false;
    const int dirs[4][2] = {{0, 1}, {1, 0}, {1, 1}, {1, -1}};
    for (int j = 0; j < kH; ++j) {
      for (int k = 0; k < kW; ++k) {
        const int c = w[j][k];
        if (!c) continue;
        for (const auto& d : dirs) {
          int n = 1;
          while (true) {
            const int jj = j + d[0] * n, kk = k + d[1] * n;
            if (jj < 0 || jj >= kH || kk < 0 || kk >= kW || w[jj][kk] != c) break;
            ++n;
          }
          if (n >= 3) {
            any = true;
            for (int i = 0; i < n; ++i) clear[j + d[0] * i][k + d[1] * i] = true;
          }
        }
      }
    }
    if (!any) return points;
    for (int j = 0; j < kH; ++j)
      for (int k = 0; k < kW; ++k)
        if (clear[j][k]) {
          w[j][k] = 0;
          points += 10 * chain * chain;
        }
    for (int k = 0; k < kW; ++k) {
      int to = kH - 1;
      for (int j = kH - 1; j >= 0; --j) {
        if (w[j][k]) {
          const int c = w[j][k];
          w[j][k] = 0;
          w[to--][k] = c;
        }
      }
    }
  }
}

// The column (bottom zok first) dropped into column k; false when it does not fit.
bool Drop(Well& w, int k, const std::vector<int>& column) {
  int top = kH;  // the first taken row from the top
  for (int j = 0; j < kH; ++j) {
    if (w[j][k]) {
      top = j;
      break;
    }
  }
  if (top - static_cast<int>(column.size()) < 1) return false;
  for (size_t i = 0; i < column.size(); ++i) w[top - 1 - static_cast<int>(i)][k] = column[i];
  return true;
}

// How good a well is to go on from: low, and even.
int Shape(const Well& w) {
  int value = 0;
  int last = -1;
  for (int k = 0; k < kW; ++k) {
    int height = 0;
    for (int j = 0; j < kH; ++j) {
      if (w[j][k]) {
        height = kH - j;
        break;
      }
    }
    value -= height * height;
    // The middle column is where columns come in: keep it lowest.
    if (k == 3) value -= 4 * height * height;
    if (last >= 0) value -= 2 * std::abs(height - last);
    last = height;
  }
  return value;
}

// The column's colours after r turns: the bottom colour goes to the top each turn.
std::vector<int> Turned(std::vector<int> column, int r) {
  for (int i = 0; i < r; ++i) std::rotate(column.begin(), column.begin() + 1, column.end());
  return column;
}

struct Plan {
  int column = 3;
  int turns = 0;
};

Plan Choose(const Well& well, const std::vector<int>& now, const std::vector<int>& next) {
  Plan best;
  long bestValue = -1'000'000'000L;
  for (int k = 0; k < kW; ++k) {
    for (int r = 0; r < static_cast<int>(now.size()); ++r) {
      Well w = well;
      if (!Drop(w, k, Turned(now, r))) continue;
      const long points = Resolve(w);
      long ahead = -1'000'000L;
      for (int k2 = 0; k2 < kW; ++k2) {
        for (int r2 = 0; r2 < static_cast<int>(next.size()); ++r2) {
          Well w2 = w;
          if (!Drop(w2, k2, Turned(next, r2))) continue;
          ahead = std::max(ahead, Resolve(w2) * 8L + Shape(w2));
        }
      }
      // Moves far from the middle cost time, and may be blocked.
      const long value = points * 10 + ahead + Shape(w) - std::abs(k - 3);
      if (value > bestValue) {
        bestValue = value;
        best = {k, r};
      }
    }
  }
  return best;
}

// The headless PC with the player at its keyboard: it looks at the game between platform
// calls and types as a player would, a key at a time, each key noted with its moment.
class PlayerPc : public HeadlessPc {
 public:
  PlayerPc(int level, std::string name) : level_(level), name_(std::move(name)) {
    WatchEveryMoment();
  }
  void Attach(Zoks& z) { z_ = &z; }
  void Note(std::string_view name, std::string_view value) override {
    text_ << NoteLine(name, value);
  }
  std::string Script() const { return text_.str(); }
  bool Done() const { return stage_ == Stage::Done; }

 protected:
  void Idle() override {
    HeadlessPc::Idle();
    if (z_ && Now() >= nextLookUs_) Look();
  }

 private:
  enum class Stage { Title, Play, Name, Again, Done };

  void Type(KeyPress key, int64_t pauseUs) {
    text_ << ScriptTime(Now()) << ' ' << KeyScriptName(key) << '\n';
    PushKey(key);
    nextLookUs_ = Now() + pauseUs;
  }

  void Look() {
    const ColumnState& c = z_->column;
    switch (stage_) {
      case Stage::Title:
        // The title is up once its cursor can move: after start-up, a few seconds in.
        if (Now() < 4'000'000) return;
        if (moved_ < level_ - 1) {
          ++moved_;
          Type(pckey::kRight, 300'000);
        } else {
          Type(pckey::kEnter, 300'000);
          stage_ = Stage::Play;
          lastSpawnUs_ = Now();
        }
        return;
      case Stage::Play: {
        if (TypingText()) {
          stage_ = Stage::Name;
          nextLookUs_ = Now() + 1'500'000;
          return;
        }
        // The game ended without a rank: back on the title, leave.
        if (Now() - lastSpawnUs_ > 20'000'000) {
          Type(pckey::kEsc, 1'000'000);
          stage_ = Stage::Done;
          return;
        }
        const bool fresh = c.columnX == well::kSpawnX && c.columnY == well::kTop &&
                           c.enteredZoks == 1 && c.landed == 0;
        if (fresh && !planned_) {
          planned_ = true;
          lastSpawnUs_ = Now();
          std::vector<int> now, next;
          for (int i = 1; i <= c.columnLength; ++i) now.push_back(c.columnColours[i]);
          for (int i = 1; i <= z_->game.nextCount; ++i) next.push_back(z_->game.nextColours[i]);
          Well w = ReadWell(*this, ZokColours(z_->run.buffers.pieceList));
          w[0][3] = 0;  // the column's own bottom zok
          plan_ = Choose(w, now, next);
          turnsDone_ = 0;
          lastX_ = c.columnX;
          stuck_ = false;
          dropped_ = false;
          nextLookUs_ = Now() + 120'000;  // a moment to look, as a player would
          return;
        }
        if (!fresh && c.landed == 1) planned_ = false;
        if (!planned_ || dropped_ || KeysWaiting() > 0) return;
        if (c.columnY != well::kTop || c.landed) {
          // It has begun to fall: later columns are planned afresh.
          if (c.landed) planned_ = false;
        }
        const int targetX = well::kLeft + well::kCell * plan_.column;
        if (turnsDone_ < plan_.turns && c.pendingZoks > 0) {
          ++turnsDone_;
          Type(pckey::kSpace, 70'000);
        } else if (c.columnX != targetX && !stuck_) {
          if (turnsDone_ > 0 || c.columnX != lastX_ || movesTried_ == 0) {
            lastX_ = c.columnX;
          }
          stuck_ = movesTried_ > 0 && c.columnX == lastX_ && movesTried_ > 8;
          ++movesTried_;
          Type(c.columnX < targetX ? pckey::kRight : pckey::kLeft, 70'000);
        } else {
          movesTried_ = 0;
          dropped_ = true;
          Type(pckey::kDown, 150'000);
        }
        return;
      }
      case Stage::Name:
        if (typed_ < name_.size()) {
          Type(KeyForCharacter(static_cast<uint8_t>(name_[typed_++])), 180'000);
        } else {
          Type(pckey::kEnter, 3'000'000);
          stage_ = Stage::Again;
        }
        return;
      case Stage::Again:
        Type(KeyForCharacter('n'), 1'000'000);
        stage_ = Stage::Done;
        return;
      case Stage::Done:
        return;
    }
  }

  int level_;
  std::string name_;
  Zoks* z_ = nullptr;
  std::ostringstream text_;
  Stage stage_ = Stage::Title;
  int64_t nextLookUs_ = 0;
  int64_t lastSpawnUs_ = 0;
  int moved_ = 0;
  bool planned_ = false;
  bool dropped_ = false;
  bool stuck_ = false;
  Plan plan_;
  int turnsDone_ = 0;
  int movesTried_ = 0;
  int lastX_ = 0;
  size_t typed_ = 0;
};

int Main(int argc, char** argv) {
  if (argc < 5 || argc > 6) {
    std::cerr << "usage: zoks-demo DATA_DIR OUT.keys SEED LEVEL [NAME]\n";
    return 2;
  }
  const std::filesystem::path data = argv[1];
  const uint64_t seed = std::strtoull(argv[3], nullptr, 10);
  const int level = std::atoi(argv[4]);
  const std::string name = argc == 6 ? argv[5] : "Demo";
  if (level < 1 || level > 5) {
    std::cerr << "zoks-demo: the level is 1 to 5\n";
    return 2;
  }
  // A fresh table of its own, so the game meets the table a first run meets.
  std::error_code ec;
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("zoks-demo-" + std::to_string(seed));
  std::filesystem::create_directories(scratch, ec);
  std::filesystem::remove(scratch / "Score.dat", ec);

  PlayerPc pc(level, name);
  pc.FixSeed(seed);
  std::ostringstream warnings;
  Zoks z(pc, warnings);
  pc.Attach(z);
  std::string why;
  const std::optional<Folder> art = Folder::Open(data.string(), why);
  if (!art) {
    std::cerr << "zoks-demo: " << why << "\n";
    return 2;
  }
  z.run.artFolder = *art;
  z.run.scoreFile = FilePlace((scratch / "Score.dat").string());
  z.run.monitorAnswerGiven = true;
  z.run.monitorAnswer = "C";
  pc.SetPowerOffAt(3'600'000'000);
  int status = 124;
  try {
    status = RunZoks(z);
  } catch (const PowerOff&) {
  }
  std::filesystem::remove_all(scratch, ec);
  std::ofstream out(argv[2], std::ios::trunc);
  out << RecordingHeader(seed, 'C', {}) << "# made by zoks-demo, level " << level << ", score "
      << z.game.score << "\n"
      << pc.Script();
  if (!out.flush()) {
    std::cerr << "zoks-demo: cannot write " << argv[2] << "\n";
    return 1;
  }
  std::cout << argv[2] << ": level " << level << ", score " << z.game.score << ", top level "
            << z.game.level + 1 << ", " << static_cast<double>(pc.Now()) / 1e6 << " s, status "
            << status << (warnings.str().empty() ? "" : "; " + warnings.str()) << "\n";
  return status == 0 ? 0 : 1;
}

}  // namespace
}  // namespace zoks

int main(int argc, char** argv) {
  return zoks::Main(argc, argv);
}
