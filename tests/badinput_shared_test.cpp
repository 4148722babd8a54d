// Score.dat in folders that several players share, played by real separate users made for the
// test: a sticky folder open to all, a group's folder, and links planted by another user. Also
// two games saving into one folder at once, and a FIFO in the score file's place.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/BadInputRun.h"

namespace zoks::test {
namespace {

// The scores of the table's five records.
std::vector<int> Scores(const Bytes& file) {
  std::vector<int> scores;
  for (size_t k = 0; k < 5 && 14 * k + 1 < file.size(); ++k) {
    scores.push_back(static_cast<int16_t>(file[14 * k] | (file[14 * k + 1] << 8)));
  }
  return scores;
}

// Two players and the group they share, made with the system's own tools for the life of the
// object and removed afterwards. Empty names when that is not possible (not root).
class Players {
 public:
  Players() {
    if (geteuid() != 0) {
      why_ = "making players needs root";
      return;
    }
    const std::string tag = "zks" + std::to_string(getpid());
    group_ = tag + "g";
    if (!Run("groupadd " + group_)) {
      why_ = "groupadd failed";
      group_.clear();
      return;
    }
    for (const char* who : {"a", "b"}) {
      const std::string name = tag + who;
      if (!Run("useradd -M -N -g " + group_ + " -s /usr/sbin/nologin " + name)) {
        why_ = "useradd failed";
        return;
      }
      names_.push_back(name);
    }
    const group* g = getgrnam(group_.c_str());
    for (const std::string& name : names_) {
      const passwd* p = getpwnam(name.c_str());
      if (!p || !g) {
        why_ = "the new players are not known to the system";
        return;
      }
      users_.push_back({p->pw_uid, g->gr_gid, {}});
    }
  }
  ~Players() {
    for (const std::string& name : names_) Run("userdel " + name);
    if (!group_.empty()) Run("groupdel " + group_);
  }
  Players(const Players&) = delete;
  Players& operator=(const Players&) = delete;

  bool Ready() const { return users_.size() == 2; }
  const std::string& Why() const { return why_; }
  const RunAs& Alice() const { return users_[0]; }
  const RunAs& Bob() const { return users_[1]; }
  gid_t Group() const { return users_[0].gid; }

 private:
  static bool Run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
  }
  std::string group_;
  std::vector<std::string> names_;
  std::vector<RunAs> users_;
  std::string why_;
};

struct Owner {
  uid_t uid;
  gid_t gid;
  mode_t mode;
};

Owner OwnerOf(const fs::path& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return {0, 0, 0};
  return {st.st_uid, st.st_gid, st.st_mode & 07777};
}

void Own(const fs::path& path, uid_t uid, gid_t gid, mode_t mode) {
  if (lchown(path.c_str(), uid, gid) != 0) throw std::runtime_error("chown " + path.string());
  if (!fs::is_symlink(path) && chmod(path.c_str(), mode) != 0)
    throw std::runtime_error("chmod " + path.string());
}

bool NoLeftovers(const GameFolder& folder) {
  for (const std::string& n : folder.Names())
    if (Has(n, ".tmp-")) return false;
  return true;
}

// A shared folder: open to all with the sticky bit (1777), or a group's (2775 would also do;
// 0775 is the harder case, where a new file would take the player's own group).
TEST(SharedScoreFolder, EveryPlayerSavesAndTheFileKeepsItsOwnerGroupAndMode) {
  Players players;
  if (!players.Ready()) GTEST_SKIP() << "no separate players: " << players.Why();
  const struct Case {
    const char* what;
    mode_t folderMode;
    bool groupFolder;  // the folder and the file belong to root and the players' group
  } cases[] = {
      {"a sticky folder open to everybody, the file made by the first player", 01777, false},
      {"a group's folder, the file root's and the group's", 0775, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameFolder folder;
    folder.CopyArtwork();
    Own(folder.root(), 0, 0, 0755);
    WriteBytes(folder.score(), LowTable());
    const gid_t gid = c.groupFolder ? players.Group() : 0;
    Own(folder.data(), 0, gid, c.folderMode);
    const Owner file =
        c.groupFolder ? Owner{0, gid, 0664} : Owner{players.Alice().uid, players.Alice().gid, 0666};
    Own(folder.score(), file.uid, file.gid, file.mode);
    folder.WriteKeys(PlayOneGame());
    // Each player plays one game with a seed of their own; the second game must not lose the
    // first one's entry, nor find the file locked away from it.
    std::vector<int> seen;
    for (const auto& [who, seed] :
         {std::pair{players.Alice(), "1"}, std::pair{players.Bob(), "2"}}) {
      const RunResult run = RunZoks(folder, {"--seed", seed}, std::nullopt, who);
      if (run.status == 126 || run.status == 127)
        GTEST_SKIP() << "the players cannot run the game from this build folder";
      ASSERT_EQ(run.status, 0) << run.messages;
      EXPECT_FALSE(Has(run.messages, "Score.dat")) << run.messages;
      const Owner now = OwnerOf(folder.score());
      EXPECT_EQ(now.uid, file.uid);
      EXPECT_EQ(now.gid, file.gid);
      EXPECT_EQ(now.mode, file.mode);
      EXPECT_TRUE(NoLeftovers(folder));
      const Bytes saved = ReadBytes(folder.score());
      ASSERT_EQ(saved.size(), kTableBytes);
      seen = Scores(saved);
    }
    // Both games' entries, above the old five of which the lowest two fell out.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_GE(seen[0], seen[1]);
    EXPECT_GE(seen[1], 0);
    EXPECT_EQ(std::vector<int>(seen.begin() + 2, seen.end()), (std::vector<int>{-5, -6, -7}));
  }
}

// Links in a shared folder: another player's link is not followed (the game ends before the
// title, saying so, and the file it points at is untouched); the player's own link to a shared
// table updates that table, not a private copy.
TEST(SharedScoreFolder, LinksAreFollowedOnlyWhenThePlayerMayTrustThem) {
  Players players;
  if (!players.Ready()) GTEST_SKIP() << "no separate players: " << players.Why();
  const RunAs& alice = players.Alice();
  const RunAs& bob = players.Bob();
  const struct Case {
    const char* what;
    bool symbolic;
  } planted[] = {{"a symbolic link Bob planted", true},
                 {"a hard link to Alice's own file put beside her", false}};
  for (const Case& c : planted) {
    SCOPED_TRACE(c.what);
    GameFolder folder;
    folder.CopyArtwork();
    Own(folder.root(), 0, 0, 0755);
    Own(folder.data(), 0, 0, 01777);
    // Alice's own file elsewhere, which only she may write.
    const fs::path own = folder.root() / "alice";
    fs::create_directory(own);
    Own(own, alice.uid, alice.gid, 0755);
    const Bytes precious = {'m', 'y', ' ', 'n', 'o', 't', 'e', 's', '\n'};
    WriteBytes(own / "notes", precious);
    Own(own / "notes", alice.uid, alice.gid, 0600);
    if (c.symbolic) {
      fs::create_symlink(own / "notes", folder.score());
      Own(folder.score(), bob.uid, bob.gid, 0);
    } else {
      // Made by root here: the kernel's protected_hardlinks keeps Bob from it on this machine,
      // but not on every machine.
      fs::create_hard_link(own / "notes", folder.score());
    }
    folder.WriteKeys(PlayOneGame());
    const RunResult run = RunZoks(folder, {}, std::nullopt, alice);
    if (run.status == 126 || run.status == 127)
      GTEST_SKIP() << "the players cannot run the game from this build folder";
    EXPECT_EQ(run.status, 1) << run.messages;
    if (c.symbolic) {
      EXPECT_TRUE(Has(run.messages, "Score.dat is a link made by another user (uid " +
                                        std::to_string(bob.uid) + "), and is not followed"))
          << run.messages;
    } else {
      EXPECT_TRUE(Has(run.messages, "zoks: warning: ")) << run.messages;
      EXPECT_TRUE(Has(run.messages,
                      "Score.dat is another name of one of your own files, in a "
                      "folder other users may write; not written"))
          << run.messages;
    }
    EXPECT_EQ(ReadBytes(own / "notes"), precious);
  }
  {
    SCOPED_TRACE("Alice's own link to the group's table");
    GameFolder folder;
    Own(folder.root(), 0, 0, 0755);
    WriteBytes(folder.score(), LowTable());
    Own(folder.data(), 0, players.Group(), 0775);
    Own(folder.score(), 0, players.Group(), 0664);
    const GameFolder home;
    home.CopyArtwork();
    Own(home.root(), alice.uid, alice.gid, 0755);
    Own(home.data(), alice.uid, alice.gid, 0755);
    fs::create_symlink(folder.score(), home.score());
    Own(home.score(), alice.uid, alice.gid, 0);
    home.WriteKeys(PlayOneGame());
    const RunResult run = RunZoks(home, {}, std::nullopt, alice);
    if (run.status == 126 || run.status == 127)
      GTEST_SKIP() << "the players cannot run the game from this build folder";
    EXPECT_EQ(run.status, 0) << run.messages;
    EXPECT_TRUE(fs::is_symlink(home.score()));
    const std::vector<int> scores = Scores(ReadBytes(folder.score()));
    ASSERT_EQ(scores.size(), 5u);
    EXPECT_GE(scores[0], 0);
    EXPECT_EQ(OwnerOf(folder.score()).uid, 0u);
    EXPECT_EQ(OwnerOf(folder.score()).gid, players.Group());
    EXPECT_EQ(OwnerOf(folder.score()).mode, 0664u);
  }
}

// Two games in one folder save at nearly the same moment: each game's entry is in the table.
TEST(SharedScoreFolder, TwoGamesAtOnceKeepBothEntries) {
  // Each seed's score, from a game played alone.
  std::vector<int> alone;
  for (const char* seed : {"1", "2"}) {
    GameFolder folder;
    folder.CopyArtwork();
    WriteBytes(folder.score(), LowTable());
    folder.WriteKeys(PlayOneGame());
    const RunResult run = RunZoks(folder, {"--seed", seed});
    ASSERT_EQ(run.status, 0) << run.messages;
    alone.push_back(Scores(ReadBytes(folder.score()))[0]);
  }
  std::vector<int> expected = {alone[0], alone[1]};
  std::sort(expected.rbegin(), expected.rend());
  expected.insert(expected.end(), {-5, -6, -7});
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    GameFolder folder;
    folder.CopyArtwork();
    WriteBytes(folder.score(), LowTable());
    folder.WriteKeys(PlayOneGame());
    std::vector<pid_t> games;
    for (const char* seed : {"1", "2"}) {
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) _exit(RunZoks(folder, {"--seed", seed}).status);
      games.push_back(pid);
    }
    for (const pid_t pid : games) {
      int status = 0;
      waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(Scores(ReadBytes(folder.score())), expected);
    EXPECT_TRUE(NoLeftovers(folder));
  }
}

// A FIFO where Score.dat should be would block a plain open for ever: the game refuses it at
// once and ends before the title.
TEST(SharedScoreFolder, AFifoInTheScoreFilesPlaceIsRefusedAtOnce) {
  GameFolder folder;
  ASSERT_EQ(mkfifo(folder.score().c_str(), 0666), 0);
  folder.WriteKeys(kLeaveAtOnce);
  const RunResult run = RunZoks(folder);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(
      Has(run.messages, "zoks: cannot read " + folder.score().string() + ": not a regular file"))
      << run.messages;
}

}  // namespace
}  // namespace zoks::test
