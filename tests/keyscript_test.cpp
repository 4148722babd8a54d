// Key scripts of headless runs: times, key names, characters, quoted texts and errors by line.
#include "platform/KeyScript.h"

#include <gtest/gtest.h>

#include "platform/Keys.h"

namespace zoks {
namespace {

// Hands key scripts as text to ParseKeyScript and compares the keys, notes or error message that
// come back. A script line is a time in seconds followed by key names, single characters or quoted
// texts, which become ScriptedKeys with a moment in microseconds, a character and a scan code. The
// last test first turns keys into names with KeyScriptName and then parses those.
TEST(KeyScript, ReadsTimesNamesCharactersAndTexts) {
  KeyScript script;
  std::string error;
  ASSERT_TRUE(
      ParseKeyScript("# a comment\n"
                     "\n"
                     "1.5 Left right KP5   # trailing comment\n"
                     "  2 \"Ab c\" x\n"
                     "3.25 F1 esc Enter Backspace Space\n",
                     script, error))
      << error;
  struct Expected {
    int64_t atUs;
    uint8_t character;
    uint8_t scan;
  };
  // The keys of a line share its time, so Left, right and KP5 all come at 1'500'000. A quoted text
  // gives one key per character, its blank included. KP5 has the character '5' but the keypad's
  // scan code 0x4C.
  const Expected expected[] = {
      {1'500'000, 0xE0, pckey::kLeft.scan},
      {1'500'000, 0xE0, pckey::kRight.scan},
      {1'500'000, '5', 0x4C},
      {2'000'000, 'A', 0x1E},
      {2'000'000, 'b', 0x30},
      {2'000'000, ' ', 0x39},
      {2'000'000, 'c', 0x2E},
      {2'000'000, 'x', 0x2D},
      {3'250'000, 0, pckey::kF1.scan},
      {3'250'000, 27, pckey::kEsc.scan},
      {3'250'000, 13, pckey::kEnter.scan},
      {3'250'000, 8, 0x0E},
      {3'250'000, 32, pckey::kSpace.scan},
  };
  // Has to stop the test on a mismatch, because the loop indexes script.keys by the length of
  // expected.
  ASSERT_EQ(script.keys.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(script.keys[i].atUs, expected[i].atUs);
    EXPECT_EQ(script.keys[i].key.character, expected[i].character);
    EXPECT_EQ(script.keys[i].key.scan, expected[i].scan);
  }
}

// Lines in any order give the keys in time order; keys of one moment keep the script's order.
TEST(KeyScript, KeysComeInTimeOrderWhateverTheOrderOfTheLines) {
  KeyScript script;
  std::string error;
  // By time this is f at 1 s, b c and then e at 3 s, d at 4 s and a at 5 s. A sort that did not
  // keep equal times in place could put e before b.
  ASSERT_TRUE(ParseKeyScript("5 a\n3 b c\n4 d\n3 e\n1 f\n", script, error)) << error;
  std::string order;
  std::vector<int64_t> times;
  for (const ScriptedKey& k : script.keys) {
    order += static_cast<char>(k.key.character);
    times.push_back(k.atUs / 1'000'000);
  }
  EXPECT_EQ(order, "fbceda");
  EXPECT_EQ(times, (std::vector<int64_t>{1, 3, 3, 3, 4, 5}));
}

TEST(KeyScript, NamesTheLineOfAnError) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"1 Left\n2 Lft\n", "line 2: unknown key 'Lft'"},
      {"soon Left\n", "line 1: 'soon' is not a time in seconds"},
      {"-1 Left\n", "line 1: '-1' is not a time in seconds"},
      {"1 Left\n\n3\n", "line 3: a time without keys"},
      {"1 \"abc\n", "line 1: a quoted text is not closed"},
      {"1 \"\"\n", "line 1: an empty quoted text types nothing"},
      {"86400.5 Left\n", "line 1: 86400.5 s is later than a script may go (86400 s, a day)"},
      {"1e7 Left\n", "line 1: 1e7 s is later than a script may go (86400 s, a day)"},
      {"1 \x1b[2J\n", "line 1: unknown key '\\x1b[2J'"},
#ifdef _WIN32  // where the backslash parts paths and is shown as it is
      {"1 a\x07"
       "b\\\n",
       "line 1: unknown key 'a\\x07b\\'"},
#else
      {"1 a\x07"
       "b\\\n",
       "line 1: unknown key 'a\\x07b\\x5c'"},
#endif
      {"\x1b]0;x\x07 Left\n", "line 1: '\\x1b]0;x\\x07' is not a time in seconds"},
      // A C1 control, raw or in UTF-8, and a word far too long to echo whole.
      {"1 \x9b"
       "2J \xc2\x9b"
       "2J\n",
       "line 1: unknown key '\\x9b2J'"},
      {"1 " + std::string(120000, 'x') + "\n",
       "line 1: unknown key '" + std::string(80, 'x') + "... (120000 bytes)'"},
  };
  for (const Case& c : cases) {
    KeyScript script;
    std::string error;
    EXPECT_FALSE(ParseKeyScript(c.text, script, error)) << c.text;
    EXPECT_EQ(error, c.message);
  }
}

TEST(KeyScript, NotesAreReadAndOtherCommentsAreNot) {
  KeyScript script;
  std::string error;
  ASSERT_TRUE(
      ParseKeyScript("# zoks key script, seed 4\n"
                     "# seed: 4\n"
                     "  # plays:1  \n"
                     "1 Enter # note: not one, after a key\n"
                     "# game: level 2 drops 0\n"
                     "# game: the second game\n"
                     "#: no name\n"
                     "# two words: no note\n",
                     script, error))
      << error;
  // The four are seed, plays and game twice. A comment without a colon, with an empty name, with a
  // blank inside the name or behind a key gives no note.
  ASSERT_EQ(script.notes.size(), 4u);
  ASSERT_NE(script.Note("seed"), nullptr);
  EXPECT_EQ(*script.Note("seed"), "4");
  EXPECT_EQ(*script.Note("plays"), "1");
  // The first of two notes of one name.
  EXPECT_EQ(*script.Note("game"), "level 2 drops 0");
  EXPECT_EQ(script.notes[3].value, "the second game");
  EXPECT_EQ(script.Note("note"), nullptr);
  EXPECT_EQ(script.Note("two"), nullptr);
  ASSERT_EQ(script.keys.size(), 1u);
  // As a recording writes them.
  ASSERT_TRUE(
      ParseKeyScript(NoteLine("table", "00ff") + ScriptTime(1'000'250) + " Left\n", script, error));
  EXPECT_EQ(*script.Note("table"), "00ff");
  // The script object is parsed into a second time. Finding 1'000'250 at index 0 shows that the
  // Enter at 1'000'000 from the first parse is gone and that ScriptTime kept the 250 microseconds.
  EXPECT_EQ(script.keys.at(0).atUs, 1'000'250);
}

TEST(KeyScript, MissingFileIsNamed) {
  KeyScript script;
  std::string error;
  EXPECT_FALSE(LoadKeyScript("/nonexistent/keys.txt", script, error));
  EXPECT_NE(error.find("/nonexistent/keys.txt"), std::string::npos);
}

TEST(KeyScript, RecordedNamesParseBackToTheSameKeys) {
  // The 7 here has the keypad's scan code, and q and Q share scan code 0x10, so a name has to
  // carry both the character and the scan code.
  const KeyPress keys[] = {{0xE0, pckey::kLeft.scan},
                           {0, pckey::kDown.scan},
                           {13, pckey::kEnter.scan},
                           {27, pckey::kEsc.scan},
                           {'7', 0x47},
                           {'q', 0x10},
                           {'Q', 0x10},
                           {0, pckey::kF1.scan},
                           {' ', pckey::kSpace.scan}};
  for (const KeyPress& key : keys) {
    const std::string name = KeyScriptName(key);
    ASSERT_FALSE(name.empty());
    KeyScript script;
    std::string error;
    ASSERT_TRUE(ParseKeyScript("0 " + name, script, error)) << name << ": " << error;
    ASSERT_EQ(script.keys.size(), 1u);
    EXPECT_EQ(script.keys[0].key.scan, key.scan) << name;
    // An arrow recorded from the keypad-less code 0 replays as the arrow block's E0h.
    if (key.character != 0 || name.size() > 2) {
      // A key with character 0 and a name of at most two letters skips this check and rests on its
      // scan code alone.
      EXPECT_TRUE(script.keys[0].key.character == key.character ||
                  (key.character == 0 && script.keys[0].key.character == 0xE0))
          << name;
    }
  }
}

}  // namespace
}  // namespace zoks
