// The page's bindings of the player's actions: the same defaults and `key.NAME` settings as the
// window's, read with the names the settings file uses; letters by the label on the player's
// layout; the pause key; and what a key press does in any real-time face, paused or typing.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/Bindings.h"
#include "platform/Keys.h"
#include "platform/web/WebKeys.h"

namespace zoks {
namespace {

// Checks how a browser key event or pad button reaches a player action, first with WebBindings and
// then with ResolveKey. Does() boils a lookup down to one word, so that the tables can hold plain
// strings: "own" and "nothing" come straight from the kind of use, anything else is the name of
// the bound action. Both kinds must be ruled out before the action pointer is followed. ResolveKey
// is then tested on its own with hand-made uses, so its cases depend on no settings.
std::string Does(const WebBindings& b, std::string_view code, std::string_view key) {
  WebKeyEvent e;
  e.code = code;
  e.key = key;
  const Bindings::KeyUse use = b.ForKey(e);
  if (use.what == Bindings::KeyUse::Own) return "own";
  if (use.what == Bindings::KeyUse::Nothing) return "nothing";
  return std::string(use.action->name);
}

// The page resolves names with its own tables, so a default added to kPlayerActions under a name
// those tables lack fails here, with the action and the name in the message. A negative number
// means an unknown name.
TEST(WebBindings, EveryDefaultKeyAndButtonNameIsKnownToThePage) {
  const FaceKeys face = WebFaceKeys();
  for (const PlayerAction& a : kPlayerActions) {
    ForEachName(a.keys, [&](std::string_view name) {
      EXPECT_GE(face.keyForName(name), 0) << a.name << ": " << name;
    });
    ForEachName(a.buttons, [&](std::string_view name) {
      EXPECT_GE(face.buttonForName(name), 0) << a.name << ": " << name;
    });
  }
  // Letter case does not matter, and a browser code, a printed character and a key's everyday name
  // are all accepted for the same purpose.
  for (const char* name : {"keypad 4", "RETURN", "arrowleft", "KeyQ", "q", ";", "Pause"}) {
    EXPECT_GE(face.keyForName(name), 0) << name;
  }
  // A name has to match as a whole: "Keypad" without its key and "KeyAA", which merely starts like
  // a letter's code, are both refused.
  for (const char* name : {"Lft", "", "Keypad", "KeyAA"})
    EXPECT_LT(face.keyForName(name), 0) << name;
}

// One key press and the word Does() must give for it; code is the key's place on the keyboard, key
// is what the layout makes of it.
struct KeyCase {
  const char* what;
  const char* code;
  const char* key;
  const char* does;
};
// GoogleTest finds this by argument type and prints the case's label in place of the struct's raw
// bytes.
void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.what;
}

// The window's remapping test's settings, on the page.
const BindingSettings kRemapped = {
    {"key.left", "A, Keypad 7"}, {"key.rotate", "Up"}, {"key.sound", "M"},
    {"key.pause", "P"},          {"key.help", ""},     {"pad.rotate", "dpup"}};

class WebRemapped : public testing::TestWithParam<KeyCase> {};

// The bindings are built afresh for each case, and the settings must be accepted without a warning
// before the lookup counts for anything.
TEST_P(WebRemapped, ABoundKeyDoesItsActionAndTheOldKeysNoLonger) {
  std::vector<std::string> warnings;
  const WebBindings b(kRemapped, &warnings);
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  EXPECT_EQ(Does(b, GetParam().code, GetParam().key), GetParam().does);
}

// A setting replaces the action's whole default list: with key.left at "A, Keypad 7", the left
// arrow gives "nothing" and not "own", or it would still move the piece through the game's own
// keys. Actions without a setting keep theirs, as the right arrow shows. In the AZERTY pair the
// label beats the place: code KeyQ with key "a" moves left, while KeyA with "q" does not.
INSTANTIATE_TEST_SUITE_P(
    Keys, WebRemapped,
    testing::Values(KeyCase{"A moves left", "KeyA", "a", "left"},
                    KeyCase{"Keypad 7 moves left", "Numpad7", "7", "left"},
                    KeyCase{"the left arrow no longer", "ArrowLeft", "ArrowLeft", "nothing"},
                    KeyCase{"Keypad 4 no longer", "Numpad4", "4", "nothing"},
                    KeyCase{"the right arrow keeps its own", "ArrowRight", "ArrowRight", "own"},
                    KeyCase{"Up rotates", "ArrowUp", "ArrowUp", "rotate"},
                    KeyCase{"Space no longer", "Space", " ", "nothing"},
                    KeyCase{"M is the sound", "KeyM", "m", "sound"},
                    KeyCase{"F1 is nothing", "F1", "F1", "nothing"},
                    KeyCase{"P pauses", "KeyP", "p", "pause"},
                    KeyCase{"Pause no longer", "Pause", "Pause", "nothing"},
                    KeyCase{"AZERTY: the key marked A in Q's place", "KeyQ", "a", "left"},
                    KeyCase{"AZERTY: the key marked Q in A's place", "KeyA", "q", "own"}));

// With no settings, the game's usual keys come back as "own" and go through unchanged; pause has
// to be named as an action, since the page itself carries it out.
TEST(WebBindings, DefaultsPauseWithPauseAndF3AndGiveTheGamesOwnKeys) {
  const WebBindings b;
  EXPECT_EQ(Does(b, "Pause", "Pause"), "pause");
  EXPECT_EQ(Does(b, "F3", "F3"), "pause");
  for (const char* code : {"ArrowLeft", "Numpad4", "Digit4", "Enter", "Space", "Escape", "KeyS"}) {
    EXPECT_EQ(Does(b, code, ""), "own") << code;
  }
  // ForButton gives null for an unbound button, so the name is read only after that test; a
  // std::string made from a null action would crash the run.
  EXPECT_EQ(b.ForButton(14) ? std::string(b.ForButton(14)->name) : "none", "left");  // d-pad left
  EXPECT_EQ(b.ForButton(99), nullptr);
}

// One bad name costs only itself: "Lft" is reported, yet the A after it in the same list is still
// bound.
TEST(WebBindings, AKeyTheSettingsNameWrongIsSaid) {
  std::vector<std::string> warnings;
  const WebBindings b({{"key.left", "Lft, A"}, {"pad.drop", "bogus"}}, &warnings);
  // ASSERT stops the test here if the count is wrong, which keeps the two index reads below within
  // the vector.
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0], "key.left: the page knows no key 'Lft'");
  EXPECT_EQ(warnings[1], "pad.drop: the page knows no button 'bogus'");
  EXPECT_EQ(Does(b, "KeyA", "a"), "left");
}

// The arguments of one ResolveKey call and the outcome wanted. The action is null unless the use
// is Act, and ownCharacter counts only when own is true; otherwise the press has no PC key of its
// own, as with a modifier alone.
struct ResolveCase {
  const char* what;
  Bindings::KeyUse::What use;
  const char* action;  // for Act
  bool own, paused, textScreen, typingName, repeat, modifier;
  char ownCharacter;
  KeyOutcome::What want;
  const char* wantKey;  // the PC key delivered, by its script name
};
void PrintTo(const ResolveCase& c, std::ostream* os) {
  *os << c.what;
}

class Resolve : public testing::TestWithParam<ResolveCase> {};

// Gives null for a name not in the table, so a misspelt action in a case would reach ResolveKey as
// an Act without an action.
const PlayerAction* Action(std::string_view name) {
  for (const PlayerAction& a : kPlayerActions) {
    if (a.name == name) return &a;
  }
  return nullptr;
}

TEST_P(Resolve, AKeyPressDoesWhatTheBindingsAndTheMomentSay) {
  const ResolveCase& c = GetParam();
  const Bindings::KeyUse use{c.use, c.action ? Action(c.action) : nullptr};
  std::optional<KeyPress> own;
  // The cast keeps a character above 127 from turning negative where char is signed.
  if (c.own) own = KeyForCharacter(static_cast<uint8_t>(c.ownCharacter));
  const KeyOutcome got =
      ResolveKey(use, own, c.paused, c.textScreen, c.typingName, c.repeat, c.modifier);
  EXPECT_EQ(got.what, c.want);
  // The key is compared for Deliver alone; the other outcomes carry none that the cases define.
  if (c.want == KeyOutcome::Deliver) {
    EXPECT_EQ(KeyScriptName(got.key), c.wantKey);
  }
}

using U = Bindings::KeyUse;
using O = KeyOutcome;
// The cases fix which rule wins. While paused, any real key goes on and is not delivered, the
// pause key included, but a modifier alone is ignored. A repeat of the pause key is ignored, so
// holding it down does not pause again. The text screen lets a bound 'a' through as itself; name
// entry does so for letters but not digits, so 'a' gives "a" while '7' bound to left still gives
// Left. Pause wins even over a letter being typed.
INSTANTIATE_TEST_SUITE_P(
    Keys, Resolve,
    testing::Values(ResolveCase{"the pause key pauses", U::Act, "pause", false, false, false, false,
                                false, false, 0, O::Pause, ""},
                    ResolveCase{"its repeat does not", U::Act, "pause", false, false, false, false,
                                true, false, 0, O::Ignore, ""},
                    ResolveCase{"paused, any key goes on", U::Own, nullptr, true, true, false,
                                false, false, false, 'x', O::GoOn, ""},
                    ResolveCase{"paused, the pause key goes on too", U::Act, "pause", false, true,
                                false, false, false, false, 0, O::GoOn, ""},
                    ResolveCase{"paused, a modifier alone does nothing", U::Own, nullptr, false,
                                true, false, false, false, true, 0, O::Ignore, ""},
                    ResolveCase{"a bound key gives its action's key", U::Act, "left", true, false,
                                false, false, false, false, 'a', O::Deliver, "Left"},
                    ResolveCase{"a key of its own gives itself", U::Own, nullptr, true, false,
                                false, false, false, false, 'q', O::Deliver, "\"q\""},
                    ResolveCase{"a key bound elsewhere does nothing", U::Nothing, nullptr, true,
                                false, false, false, false, false, 's', O::Ignore, ""},
                    ResolveCase{"the question types a bound key as itself", U::Act, "left", true,
                                false, true, false, false, false, 'a', O::Deliver, "\"a\""},
                    ResolveCase{"a name types a bound letter as itself", U::Act, "left", true,
                                false, false, true, false, false, 'a', O::Deliver, "\"a\""},
                    ResolveCase{"a name does not type a bound digit", U::Act, "left", true, false,
                                false, true, false, false, '7', O::Deliver, "Left"},
                    ResolveCase{"the pause key pauses while a name is typed", U::Act, "pause", true,
                                false, false, true, false, false, 'p', O::Pause, ""}));

}  // namespace
}  // namespace zoks
