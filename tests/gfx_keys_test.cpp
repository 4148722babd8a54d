// The keyboard reader of play and the key pairs the PC's keyboard gives: key codes by scan code
// and character, the keypad with NumLock, and one read emptying the queue.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gfx/KeyReader.h"
#include "platform/Keys.h"
#include "platform/headless/HeadlessPc.h"

namespace zoks {
namespace {

// Key presses, each a character and a scan code, are pushed into a simulated PC's queue, and the
// number ReadKeyCode returns is checked along with the queue and NumLock state it leaves behind.
// KeyFromName and KeyForCharacter, which build such pairs from a name or a typed character, are
// checked on their own. The last test joins the two halves by pushing named keys and reading them
// back as move codes.
TEST(KeyReader, KeyCodesOfSingleKeys) {
  struct Case {
    const char* what;
    KeyPress key;
    int16_t code;
  };
  // For the ordinary characters here the code is the character minus 48, kept to eight bits: 'a'
  // is 97 and gives 49, while Backspace gives 8 - 48 = -40, stored as 216. Space, Esc and Enter
  // keep their own values. The arrows must go by scan code, since 0xE0 - 48 would give 176.
  const Case cases[] = {
      {"left arrow, arrow block", {0xE0, 0x4B}, 4},
      {"right arrow, arrow block", {0xE0, 0x4D}, 6},
      {"up arrow, arrow block", {0xE0, 0x48}, 8},
      {"down arrow, arrow block", {0xE0, 0x50}, 2},
      {"left arrow without a character", {0, 0x4B}, 4},
      {"keypad 4", {'4', 0x4B}, 4},
      {"keypad 6", {'6', 0x4D}, 6},
      {"keypad 8", {'8', 0x48}, 8},
      {"keypad 2", {'2', 0x50}, 2},
      {"keypad 5", {'5', 0x4C}, 5},
      {"top-row 2", {'2', 0x03}, 2},
      {"top-row 8", {'8', 0x09}, 8},
      {"F1", {0, 0x3B}, 0},
      {"0", {'0', 0x0B}, 0},
      {"9", {'9', 0x0A}, 9},
      {"a", {'a', 0x1E}, 49},
      {"z", {'z', 0x2C}, 74},
      {"S", {'S', 0x1F}, 35},
      {"s", {'s', 0x1F}, 67},
      {"Backspace", {8, 0x0E}, 216},
      {"/", {'/', 0x35}, 255},
      {"Space", {32, 0x39}, 32},
      {"Esc", {27, 0x01}, 27},
      {"Enter", {13, 0x1C}, 13},
      {"character 255", {0xFF, 0}, 207},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessPc pc;
    pc.PushKey(c.key);
    EXPECT_EQ(ReadKeyCode(pc), c.code);
    EXPECT_EQ(pc.KeysWaiting(), 0);
  }
}

TEST(KeyReader, EmptyQueueGivesZeroAndTurnsNumLockOn) {
  HeadlessPc pc;
  pc.SetNumLock(false);
  EXPECT_EQ(ReadKeyCode(pc), 0);
  EXPECT_TRUE(pc.NumLock());
  // With a key waiting too.
  pc.SetNumLock(false);
  // The first read has already turned NumLock on, so it is switched off again above; otherwise the
  // last check would prove nothing about a read that finds a key.
  pc.PushKey({'5', 0x4C});
  EXPECT_EQ(ReadKeyCode(pc), 5);
  EXPECT_TRUE(pc.NumLock());
}

TEST(KeyReader, OneReadTakesTheOldestKeyAndDropsTheRest) {
  struct Case {
    std::vector<KeyPress> waiting;
    int16_t code;
  };
  const Case cases[] = {
      {{{0xE0, 0x4B}, {0xE0, 0x4B}, {0xE0, 0x4D}}, 4},
      {{{'s', 0x1F}, {27, 0x01}}, 67},
      {{{0, 0x3B}, {'5', 0x4C}}, 0},  // a key without a code still uses up the read
  };
  for (const Case& c : cases) {
    HeadlessPc pc;
    for (const KeyPress& k : c.waiting) pc.PushKey(k);
    EXPECT_EQ(ReadKeyCode(pc), c.code);
    EXPECT_EQ(pc.KeysWaiting(), 0);
    // A second read shows the later keys are really gone: had Esc stayed behind 's', this would
    // give 27.
    EXPECT_EQ(ReadKeyCode(pc), 0);
  }
}

TEST(KeyNames, NamedKeysGiveThePcsPairs) {
  struct Case {
    const char* name;
    uint8_t character, scan;
  };
  // The mixed spelling shows that case is ignored. F12 needs its own entry because its scan code
  // does not continue the run from F1 to F10: counting on from 0x3B would give 0x46, not 0x86.
  const Case cases[] = {
      {"Left", 0xE0, 0x4B}, {"right", 0xE0, 0x4D}, {"UP", 0xE0, 0x48}, {"Down", 0xE0, 0x50},
      {"Enter", 13, 0x1C},  {"Space", 32, 0x39},   {"Esc", 27, 0x01},  {"Backspace", 8, 0x0E},
      {"F1", 0, 0x3B},      {"F10", 0, 0x44},      {"F12", 0, 0x86},   {"KP0", '0', 0x52},
      {"KP2", '2', 0x50},   {"KP4", '4', 0x4B},    {"kp5", '5', 0x4C}, {"KP6", '6', 0x4D},
      {"KP8", '8', 0x48},   {"KP9", '9', 0x49},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<KeyPress> key = KeyFromName(c.name);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->character, c.character);
    EXPECT_EQ(key->scan, c.scan);
  }
  // These sit just outside the accepted names: numbers either side of F1 to F12, a bare or wrong
  // keypad suffix, and a longer word that begins with a valid name.
  for (const char* unknown : {"", "F0", "F13", "KP", "KPX", "Lefty", "x"}) {
    EXPECT_FALSE(KeyFromName(unknown).has_value()) << unknown;
  }
}

TEST(KeyNames, TypedCharactersGiveTheirKeysScanCode) {
  struct Case {
    uint8_t character, scan;
  };
  // Shifted and plain characters share a scan code, as '!' and '1' do with 0x02, but the character
  // itself must come back unchanged.
  const Case cases[] = {{'a', 0x1E}, {'A', 0x1E}, {'s', 0x1F}, {'S', 0x1F}, {'z', 0x2C},
                        {'0', 0x0B}, {'1', 0x02}, {'9', 0x0A}, {'!', 0x02}, {'/', 0x35},
                        {'?', 0x35}, {' ', 0x39}, {13, 0x1C},  {8, 0x0E},   {27, 0x01},
                        {'c', 0x2E}, {'M', 0x32}, {'n', 0x31}, {'y', 0x15}};
  for (const Case& c : cases) {
    const KeyPress key = KeyForCharacter(c.character);
    EXPECT_EQ(key.character, c.character) << int(c.character);
    EXPECT_EQ(key.scan, c.scan) << int(c.character);
  }
}

// Named keys read in play: the keypad gives digits and the arrows' codes alike.
TEST(KeyNames, KeypadAndArrowsReadAsMoves) {
  const struct {
    const char* name;
    int16_t code;
  } cases[] = {{"Left", 4}, {"KP4", 4},  {"Right", 6}, {"KP6", 6}, {"Up", 8},
               {"KP8", 8},  {"Down", 2}, {"KP2", 2},   {"KP5", 5}, {"F1", 0}};
  for (const auto& c : cases) {
    HeadlessPc pc;
    // The result is dereferenced unchecked, so a name added to this table must be one KeyFromName
    // knows.
    pc.PushKey(*KeyFromName(c.name));
    EXPECT_EQ(ReadKeyCode(pc), c.code) << c.name;
  }
}

}  // namespace
}  // namespace zoks
