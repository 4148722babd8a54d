// The table is saved the moment an entry is won: a run switched off (a power cut, a kill) after
// a game is ranked keeps its entry under the default name, and after the name's Enter under
// that name, though the run's own save at the end never came.
#include <gtest/gtest.h>

#include <string>

#include "tests/BadInputRun.h"

namespace zoks::test {
namespace {

struct Cut {
  const char* what;
  const char* until;  // when the machine is switched off, in the game's seconds
  std::string first;  // the first entry's name then; empty: nothing saved
};

void PrintTo(const Cut& c, std::ostream* os) {
  *os << c.what;
}

class SwitchedOff : public ::testing::TestWithParam<Cut> {};

// The golden run's game with a typed name: GAME OVER at about 177 s, the name "Ann Lee" ended
// with Enter at 186 s, its letters settled by 188 s; the run's own save would come at 196 s.
TEST_P(SwitchedOff, KeepsWhatWasWonBeforeTheCut) {
  GameFolder folder;
  folder.CopyArtwork();
  const std::string keys = std::string(ZOKS_SOURCE_DIR) + "/tests/golden/mono-chains-name.keys";
  const RunResult run =
      RunProgram({ZOKS_BINARY_DIR "/zoks", "--headless", "--seed", "11", "--until",
                  GetParam().until, "--data", folder.data().string(), "--keys", keys});
  EXPECT_EQ(run.status, 124) << run.messages;  // switched off: the run's own save never came
  EXPECT_EQ(run.messages, "");
  const Bytes table = ReadBytes(folder.score());
  if (GetParam().first.empty()) {
    EXPECT_EQ(table.size(), 0u);
    return;
  }
  ASSERT_EQ(table.size(), kTableBytes);
  EXPECT_EQ(table[0] | table[1] << 8, 2744);
  const std::string name(table.begin() + 2, table.begin() + 14);
  EXPECT_EQ(name, GetParam().first + std::string(12 - GetParam().first.size(), ' '));
}

INSTANTIATE_TEST_SUITE_P(Moments, SwitchedOff,
                         ::testing::Values(Cut{"while_the_game_is_played", "170", ""},
                                           Cut{"during_game_over", "177.5", "Noname"},
                                           Cut{"while_the_name_is_typed", "184.5", "Noname"},
                                           Cut{"right_after_the_names_Enter", "186.02", "Ann Lee"},
                                           Cut{"at_the_play_again_question", "192", "Ann Lee"}),
                         [](const ::testing::TestParamInfo<Cut>& info) {
                           return std::string(info.param.what);
                         });

}  // namespace
}  // namespace zoks::test
