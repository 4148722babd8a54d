// The window's bindings of the player's actions: today's keys and buttons by default, a key the
// player binds doing its action, and a key of the game's own bound elsewhere doing nothing.
#include <gtest/gtest.h>

#include "platform/Keys.h"
#include "platform/sdl/SdlBindings.h"
#include "platform/sdl/SdlSession.h"

namespace zoks {
namespace {

using Use = SdlBindings::KeyUse;

// What a key does, as "own", "nothing" or the action's name.
std::string Does(const SdlBindings& b, SDL_Scancode sc, SDL_Keycode sym = SDLK_UNKNOWN) {
  const Use use = b.ForKey(sc, sym);
  if (use.what == Use::Own) return "own";
  if (use.what == Use::Nothing) return "nothing";
  return std::string(use.action->name);
}

std::string Button(const SdlBindings& b, SDL_GameControllerButton button) {
  const PlayerAction* a = b.ForButton(static_cast<uint8_t>(button));
  return a ? std::string(a->name) : "none";
}

TEST(SdlBindings, DefaultsAreTodaysKeysAndTheFullPad) {
  std::vector<std::string> warnings;
  const SdlBindings b({}, &warnings);
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  // Every key of the game's gives its own PC key; the pause keys belong to the window.
  for (const SDL_Scancode sc :
       {SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4, SDL_SCANCODE_4, SDL_SCANCODE_RETURN,
        SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_SPACE, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_F1,
        SDL_SCANCODE_S, SDL_SCANCODE_N, SDL_SCANCODE_Y, SDL_SCANCODE_TAB, SDL_SCANCODE_Q}) {
    EXPECT_EQ(Does(b, sc), "own") << SDL_GetScancodeName(sc);
  }
  EXPECT_EQ(Does(b, SDL_SCANCODE_PAUSE), "pause");
  EXPECT_EQ(Does(b, SDL_SCANCODE_F3), "pause");
  struct Case {
    SDL_GameControllerButton button;
    const char* action;
    const char* pcKey;
  };
  const Case pad[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "left", "Left"},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "right", "Right"},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "drop", "Down"},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, "up", "Up"},
      {SDL_CONTROLLER_BUTTON_A, "rotate", "Space"},
      {SDL_CONTROLLER_BUTTON_B, "esc", "Esc"},
      {SDL_CONTROLLER_BUTTON_START, "enter", "Enter"},
      {SDL_CONTROLLER_BUTTON_BACK, "sound", "s"},
      {SDL_CONTROLLER_BUTTON_Y, "yes", "y"},
      {SDL_CONTROLLER_BUTTON_X, "no", "n"},
      {SDL_CONTROLLER_BUTTON_GUIDE, "help", "F1"},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "next-page", "n"},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "previous-page", "p"},
  };
  for (const Case& c : pad) {
    ASSERT_EQ(Button(b, c.button), c.action);
    const KeyPress got = PcKeyForAction(*b.ForButton(static_cast<uint8_t>(c.button)));
    const KeyPress want = std::string_view(c.pcKey).size() == 1
                              ? KeyForCharacter(static_cast<uint8_t>(c.pcKey[0]))
                              : *KeyFromName(c.pcKey);
    EXPECT_EQ(got.character, want.character) << c.action;
    EXPECT_EQ(got.scan, want.scan) << c.action;
  }
  EXPECT_EQ(Button(b, SDL_CONTROLLER_BUTTON_MISC1), "none");
}

TEST(SdlBindings, ABoundKeyDoesItsActionAndTheOldKeysNoLonger) {
  std::vector<std::string> warnings;
  const SdlBindings b({{"key.left", "A, Keypad 7"},
                       {"key.rotate", "Up"},
                       {"key.sound", "M"},
                       {"key.pause", "P"},
                       {"key.help", ""},
                       {"pad.pause", "misc1"},
                       {"pad.rotate", "dpup"}},
                      &warnings);
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  struct Case {
    SDL_Scancode scancode;
    SDL_Keycode sym;
    const char* does;
  };
  const Case cases[] = {
      {SDL_SCANCODE_A, SDLK_a, "left"},
      {SDL_SCANCODE_KP_7, SDLK_KP_7, "left"},
      {SDL_SCANCODE_LEFT, SDLK_LEFT, "nothing"},  // the old keys of left
      {SDL_SCANCODE_KP_4, SDLK_KP_4, "nothing"},
      {SDL_SCANCODE_4, SDLK_4, "nothing"},
      {SDL_SCANCODE_RIGHT, SDLK_RIGHT, "own"},  // an action not named keeps its keys
      {SDL_SCANCODE_UP, SDLK_UP, "rotate"},     // taken from the up arrow's own action
      {SDL_SCANCODE_KP_8, SDLK_KP_8, "own"},
      {SDL_SCANCODE_SPACE, SDLK_SPACE, "nothing"},
      {SDL_SCANCODE_M, SDLK_m, "sound"},
      {SDL_SCANCODE_S, SDLK_s, "nothing"},
      {SDL_SCANCODE_F1, SDLK_F1, "nothing"},  // help has no key at all
      {SDL_SCANCODE_P, SDLK_p, "pause"},      // taken from previous-page
      {SDL_SCANCODE_PAUSE, SDLK_PAUSE, "nothing"},
      // A letter is known by the letter it carries: on a layout where the key in A's place
      // types q, it is Q, and the key that types a is A.
      {SDL_SCANCODE_A, SDLK_q, "own"},
      {SDL_SCANCODE_Q, SDLK_a, "left"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Does(b, c.scancode, c.sym), c.does) << SDL_GetScancodeName(c.scancode);
  }
  EXPECT_EQ(Button(b, SDL_CONTROLLER_BUTTON_MISC1), "pause");
  EXPECT_EQ(Button(b, SDL_CONTROLLER_BUTTON_DPAD_UP), "rotate");
  EXPECT_EQ(Button(b, SDL_CONTROLLER_BUTTON_A), "none");
}

TEST(SdlBindings, AKeyForTwoActionsDoesTheFirstAndIsNamed) {
  std::vector<std::string> warnings;
  const SdlBindings b({{"key.drop", "Space"},
                       {"key.rotate", "Space, Return"},
                       {"key.next-page", "N, Right"},
                       {"key.no", "N"}},
                      &warnings);
  EXPECT_EQ(Does(b, SDL_SCANCODE_SPACE, SDLK_SPACE), "drop");
  EXPECT_EQ(Does(b, SDL_SCANCODE_RETURN, SDLK_RETURN), "rotate");
  // N is the next page and "no" alike: both give the PC's n, so that is no clash; and a key
  // taken from an action the settings do not name simply leaves it.
  EXPECT_EQ(Does(b, SDL_SCANCODE_RIGHT, SDLK_RIGHT), "next-page");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "key.rotate: Space is bound to drop already, and stays there");
}

TEST(SdlBindings, KnowsSdlsNames) {
  for (const char* name : {"Left", "a", "A", "Keypad 4", "keypad 4", "Return", "Space", "Escape",
                           "F3", "Pause", "4", "Keypad Enter"}) {
    EXPECT_TRUE(KnownKeyName(name)) << name;
  }
  for (const char* name : {"Lft", "", "Keypad"}) EXPECT_FALSE(KnownKeyName(name)) << name;
  for (const char* name : {"a", "start", "dpleft", "leftshoulder", "back", "guide", "misc1"}) {
    EXPECT_TRUE(KnownButtonName(name)) << name;
  }
  for (const char* name : {"bogus", "", "A button"}) EXPECT_FALSE(KnownButtonName(name)) << name;
}

}  // namespace
}  // namespace zoks
