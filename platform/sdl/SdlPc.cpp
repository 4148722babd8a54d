// The real PC's window, events, pacing and screenshots.
#include "platform/sdl/SdlPc.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <thread>

#include "platform/FrameComposer.h"
#include "platform/Keys.h"
#include "platform/PadMappings.h"
#include "platform/PlayerFiles.h"
#include "platform/Screenshot.h"
#include "platform/ShownText.h"
#include "platform/WindowFit.h"
#include "platform/sdl/SdlDisplayLoss.h"
#include "platform/sdl/SdlKeys.h"

namespace zoks {

namespace {

// Rests (the pacer says when and how long) last at most this long between looks at the wall
// clock. A key ends the rest at once, so the game reads it at once.
constexpr int64_t kSleepChunkUs = 8000;
// While the game runs without resting, events are looked at this often.
constexpr int64_t kPumpUs = 1000;
// With vsync a frame is handed over this long before the refresh it is meant for: the present
// then waits about this long, and the frame is the newest the simulated PC has drawn.
constexpr int64_t kVsyncLeadUs = 2000;
// How far the counted refreshes move per present toward the moment a waiting present ended.
constexpr int64_t kRefreshStepUs = 250;
// A held d-pad button repeats like a PC keyboard's default typematic: after half a second,
// then about 11 times a second.
constexpr int64_t kRepeatDelayUs = 500000;
constexpr int64_t kRepeatUs = 92000;
// A gamepad mappings file larger than this is no such file; only its start is read. The
// community's file is about half a megabyte.
constexpr size_t kMaxPadMappingBytes = size_t{16} << 20;
// How long a window put back at its remembered place waits for a window manager's frame.
constexpr int64_t kKeepPlaceUs = 3'000'000;
// A notice (a screenshot saved) stays this long over the picture, unless told otherwise.
constexpr int64_t kNoticeUs = 2'500'000;

// What one screen unit is shown as: 4:3 like a CRT, or square pixels.
struct Unit {
  int w, h;
};
bool IsModifier(SDL_Scancode sc) {
  return (sc >= SDL_SCANCODE_LCTRL && sc <= SDL_SCANCODE_RGUI) || sc == SDL_SCANCODE_CAPSLOCK ||
         sc == SDL_SCANCODE_NUMLOCKCLEAR || sc == SDL_SCANCODE_SCROLLLOCK ||
         sc == SDL_SCANCODE_MODE;
}

Unit DisplayUnit(bool aspect) {
  return aspect ? Unit{320, 240} : Unit{320, 200};
}

}  // namespace

SdlPc::SdlPc(const SdlSettings& settings) : settings_(settings), wallOrigin_(WallClock::now()) {
  std::vector<std::string> warnings;
  bindings_ = SdlBindings(settings.bindings, &warnings);
  for (const std::string& w : warnings) std::cerr << "zoks: " << ShownText(w, 4096, false) << "\n";
  noticeUs_ = kNoticeUs;
  // ZOKS_NOTICE_SECONDS: how long a notice stays (0: none), for the window tests, which compare
  // the window with F12's pictures the moment they are saved.
  if (const char* notice = std::getenv("ZOKS_NOTICE_SECONDS"); notice && *notice) {
    noticeUs_ = static_cast<int64_t>(std::clamp(std::atof(notice), 0.0, 60.0) * 1e6);
  }
  if (const char* log = std::getenv("ZOKS_PRESENT_LOG"); log && *log) {
    presentLog_ = std::fopen(log, "w");
  }
}

SdlPc::~SdlPc() {
  CatchDisplayLoss(nullptr);
  if (presentLog_) std::fclose(presentLog_);
  speaker_.reset();  // the audio thread stops before anything it might touch goes
  if (window_ && settings_.keepPlace) {
    NoteWindowedPlace();
    WindowPlace place;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (const char* name = display < 0 ? nullptr : SDL_GetDisplayName(display))
      place.display = name;
    place.x = windowed_.x;
    place.y = windowed_.y;
    place.width = windowed_.w;
    place.height = windowed_.h;
    place.fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (!place.display.empty() && place.width > 0 && place.height > 0) settings_.keepPlace(place);
  }
  for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
  screen_.reset();
  if (window_) SDL_DestroyWindow(window_);
}

bool SdlPc::Open(std::string& error) {
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  const Unit unit = DisplayUnit(settings_.aspect);
  int scale = settings_.scale;
  if (scale <= 0) {
    // As large as fits nine tenths of the desktop's usable area, in whole multiples.
    SDL_Rect usable{0, 0, 1024, 768};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    scale = std::max(1, std::min(usable.w * 9 / 10 / unit.w, usable.h * 9 / 10 / unit.h));
  }
  // Hidden until it can be drawn into: choosing the way to draw takes a moment, and keys typed
  // into a window that shows nothing yet would be lost to the start-up's flush.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  if (settings_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const std::optional<WindowPlace> place = PlaceToRestore();
  if (place) {
    if (place->fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    windowed_ = {place->x, place->y, place->width, place->height};
  } else {
    // Centred on the first display, where SDL puts it.
    SDL_Rect bounds{0, 0, unit.w * scale, unit.h * scale};
    SDL_GetDisplayBounds(0, &bounds);
    windowed_ = {bounds.x + (bounds.w - unit.w * scale) / 2,
                 bounds.y + (bounds.h - unit.h * scale) / 2, unit.w * scale, unit.h * scale};
  }
  window_ = SDL_CreateWindow("zoks", place ? windowed_.x : SDL_WINDOWPOS_CENTERED,
                             place ? windowed_.y : SDL_WINDOWPOS_CENTERED, windowed_.w, windowed_.h,
                             flags);
  if (!window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 320, 200);
  SetIcon();
  NoteWindowedPlace();
  ReadPadMappingsFile();
  screen_ = std::make_unique<SdlScreen>();
  SdlScreenSettings picture;
  picture.aspect = settings_.aspect;
  picture.filter = settings_.filter;
  picture.vsync = settings_.vsync;
  if (!screen_->Open(window_, picture, error)) return false;
  ReadRefreshRate();
  if (presentLog_) {
    std::fprintf(presentLog_, "# %s, a refresh every %lld us\n", screen_->Describe().c_str(),
                 static_cast<long long>(refreshUs_));
  }
  SDL_StopTextInput();
  CatchDisplayLoss(this);

  if (settings_.sound) {
    speaker_ = std::make_unique<SdlSpeaker>();
    speaker_->SetVolume(settings_.volume);
    std::string why;
    if (!speaker_->Open(why)) {
      std::cerr << "zoks: no sound (" << why << "); the game runs silently\n";
      speaker_.reset();
    }
  }
  SDL_ShowWindow(window_);
  exposed_ = true;
  if (place && !place->fullscreen) {
    placeToKeep_ = SDL_Point{place->x, place->y};
    keepPlaceUntilUs_ = WallUs() + kKeepPlaceUs;
  }
  return true;
}

void SdlPc::SwitchOn(double secondsSinceMidnight) {
  SetStartTime(secondsSinceMidnight);
  pacer_.Start(Now(), PacedUs(WallUs()));
  // A replay's keys come from its recording from the start; the player's keys steer the replay.
  if (settings_.replay) PlayScript(settings_.replay->keys, false);
}

int64_t SdlPc::PacedUs(int64_t wallUs) const {
  return pacedBaseUs_ + (wallUs - speedWallBaseUs_) * speed_;
}

int64_t SdlPc::WallForPaced(int64_t pacedUs) const {
  return speedWallBaseUs_ + (pacedUs - pacedBaseUs_ + speed_ - 1) / speed_;
}

void SdlPc::SetSpeed(int speed) {
  if (speed == speed_) return;
  const int64_t wall = WallUs();
  pacedBaseUs_ = PacedUs(wall);
  speedWallBaseUs_ = wall;
  speed_ = speed;
  // Notes played faster than the sound device plays them would only pile up: a fast replay is
  // silent.
  if (speaker_) speaker_->SetVolume(speed == 1 ? settings_.volume : 0);
  SDL_SetWindowTitle(window_, speed == 1 ? "zoks" : speed == 2 ? "zoks (2x)" : "zoks (4x)");
}

void SdlPc::Note(std::string_view name, std::string_view value) {
  if (settings_.record) *settings_.record << NoteLine(name, value) << std::flush;
}

bool SdlPc::Seen() const {
  return !minimized_;
}

void SdlPc::TakeShotsDue() {
  while (nextShot_ < settings_.shotsAt.size() && Now() >= settings_.shotsAt[nextShot_].atUs) {
    const std::string& file = settings_.shotsAt[nextShot_].file;
    std::string error;
    if (!SaveScreenshot(*this, file, error)) std::cerr << "zoks: screenshot " << error << "\n";
    ++nextShot_;
  }
}

int64_t SdlPc::WallUs() const {
  return std::chrono::duration_cast<std::chrono::microseconds>(WallClock::now() - wallOrigin_)
      .count();
}

void SdlPc::Idle() {
  // The pictures asked for at moments of simulated time are taken at the very call that gets
  // there, as the headless PC takes them.
  if (nextShot_ < settings_.shotsAt.size() && Now() >= settings_.shotsAt[nextShot_].atUs)
    TakeShotsDue();
  // The cheap path of every platform call: most calls only count.
  if (pacer_.SyncDue(Now())) Sync();
}

void SdlPc::ThrowIfQuit() {
  if ((quitAsked_ || QuitSignalled()) && !quitThrown_) {
    // Once: the game then saves the table, and the calls it makes on the way must run.
    quitThrown_ = true;
    // A replay of the recorded keys may stop here too (--until).
    if (settings_.record)
      *settings_.record << "# ended from outside at " << ScriptTime(Now()) << '\n' << std::flush;
    throw QuitRequest{};
  }
}

void SdlPc::Sync() {
  ThrowIfQuit();
  if (Hurrying()) {
    // A demo the player ended runs to its end unseen and without rest: only the events.
    const int64_t wall = WallUs();
    if (wall - lastPumpUs_ >= kPumpUs) PumpEvents(wall);
    pacer_.Resume(Now(), PacedUs(WallUs()));
    ThrowIfQuit();
    return;
  }
  const int64_t wall = WallUs();
  pacer_.CatchUp(Now(), PacedUs(wall));
  if (wall - lastPumpUs_ >= kPumpUs) PumpEvents(wall);
  PresentIfDue(WallUs());
  if (speaker_) speaker_->Publish(GetSpeaker(), Now());
  if (const std::optional<int64_t> until = pacer_.RestUntil(Now(), PacedUs(WallUs())))
    Rest(WallForPaced(*until));
  ThrowIfQuit();
}

void SdlPc::Rest(int64_t untilUs) {
  const int keys = keysDelivered_;
  // Video memory does not change while the game rests: a changed frame waits only for its
  // refresh.
  bool pending = FrameChanged(WallUs());
  for (;;) {
    int64_t wall = WallUs();
    if (pending && wall >= NextPresentUs(wall)) {
      Present(wall);
      pending = false;
      wall = WallUs();
    }
    if (wall >= untilUs) break;
    int64_t wake = std::min(untilUs, wall + kSleepChunkUs);
    if (pending) wake = std::min(wake, NextPresentUs(wall));
    if (heldButton_) wake = std::min(wake, nextRepeatUs_);
    WaitForEvents(wake - wall);
    if (keysDelivered_ != keys || quitAsked_ || QuitSignalled()) break;
    // The text cursor blinks, and an uncovered window is drawn again, while the game rests.
    if (!pending && (exposed_ || noticeShown_ || Mode() == DisplayMode::Text))
      pending = FrameChanged(WallUs());
  }
}

void SdlPc::WaitForEvents(int64_t us) {
  // SDL waits in whole milliseconds: the nearest is near enough, and one wait instead of a wait
  // and a short sleep after it costs less.
  const int ms = static_cast<int>((us + 500) / 1000);
  SDL_Event event;
  bool got = false;
  bool pumped = false;
  if (ms > 0) {
    got = SDL_WaitEventTimeout(&event, ms) != 0;
    pumped = !got;  // a wait that ran out has looked at every event already
  } else if (us > 0) {
    std::this_thread::sleep_for(std::chrono::microseconds(us));
  }
  const int64_t wall = WallUs();
  if (got) HandleEvent(event, wall);
  PumpEvents(wall, !pumped);
}

bool SdlPc::Hidden() const {
  return settings_.pauseWhenHidden && (focusLost_ || minimized_);
}

bool SdlPc::Paused() const {
  return pausedByKey_ || Hidden();
}

void SdlPc::PumpEvents(int64_t wallUs, bool poll) {
  lastPumpUs_ = wallUs;
  SDL_Event event;
  while (poll && SDL_PollEvent(&event)) HandleEvent(event, wallUs);
  // A key's text comes with it, among the same events: a key still waiting typed none.
  SettleTypedKey();
  FollowTyping();
  if (heldButton_ && wallUs >= nextRepeatUs_) {
    Deliver(heldKey_);
    nextRepeatUs_ += kRepeatUs;
    if (nextRepeatUs_ < wallUs) nextRepeatUs_ = wallUs + kRepeatUs;  // late: no burst of repeats
  }
  if (placeToKeep_) KeepRestoredPlace(wallUs);
  if (Paused() && !quitAsked_ && !QuitSignalled()) WaitWhilePaused();
}

void SdlPc::ReadPadMappingsFile() {
  // The player's own gamepad mappings (SDL's gamecontrollerdb.txt), for pads SDL does not know.
  if (settings_.controllerMappings.empty()) return;
  const FilePlace file(settings_.controllerMappings);
  const std::string shown = ShownText(file.Shown(), 4096);
  if (KindOf(file) == EntryKind::Folder) {
    std::cerr << "zoks: the gamepad mappings " << shown << " is a folder; it is not used\n";
    return;
  }
  ReadForm form;
  form.maxBytes = kMaxPadMappingBytes;
  FileBytes read = ReadWholeFile(file, form);
  if (read.got == Got::Missing) return;
  if (read.got == Got::Refused) {
    std::cerr << "zoks: cannot use the gamepad mappings: " << ShownText(read.why, 4096, false)
              << "\n";
    return;
  }
  std::string& text = read.bytes;
  if (read.cut) {
    std::cerr << "zoks: the gamepad mappings " << shown
              << " is larger than 16 MiB; only its start is used\n";
    const size_t lastLine = text.rfind('\n');
    text.resize(lastLine == std::string::npos ? 0 : lastLine);
  }
  padMappings_ = ReadPadMappings(text, SDL_GetPlatform());
  for (const std::string& bad : padMappings_.bad)
    std::cerr << "zoks: " << shown << ":" << bad << "; the line is skipped\n";
  if (padMappings_.badLines > kShownBadMappings) {
    std::cerr << "zoks: " << shown << ": " << padMappings_.badLines - kShownBadMappings
              << " more bad lines (" << padMappings_.badLines << " in all) are skipped\n";
  }
  std::cerr << "zoks: " << shown << ": " << padMappings_.taken << " gamepad mappings taken";
  if (padMappings_.otherSystems > 0)
    std::cerr << " (" << padMappings_.otherSystems << " for other systems left out)";
  std::cerr << "\n";
}

void SdlPc::KeepRestoredPlace(int64_t wallUs) {
  // The place remembered is that of the window's inside, as SDL gives it. A new window asked
  // for at a place has its frame put there by a window manager, so its inside opens lower and
  // to the right by the frame's edges, and would creep down by a title bar each run. Once the
  // frame is known, the inside is moved back where it was, the frame fitted wholly onto the
  // display too; a window that went anywhere else (moved by the player) stays there.
  int x = 0, y = 0, w = 0, h = 0, top = 0, left = 0, bottom = 0, right = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &w, &h);
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0)
    top = left = bottom = right = 0;
  const bool frameKnown = top != 0 || left != 0 || bottom != 0 || right != 0;
  const SDL_Point want = *placeToKeep_;
  SDL_Rect bounds;
  if (frameKnown && x == want.x + left && y == want.y + top &&
      SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds) == 0) {
    const int edgesW = left + right, edgesH = top + bottom;
    const ScreenRect frame =
        FitOnDisplay({want.x - left, want.y - top, w + edgesW, h + edgesH},
                     {bounds.x, bounds.y, bounds.w, bounds.h}, 320 + edgesW, 200 + edgesH);
    if (frame.w - edgesW != w || frame.h - edgesH != h)
      SDL_SetWindowSize(window_, frame.w - edgesW, frame.h - edgesH);
    SDL_SetWindowPosition(window_, frame.x + left, frame.y + top);
    placeToKeep_.reset();
  } else if (frameKnown || wallUs > keepPlaceUntilUs_) {
    placeToKeep_.reset();
  }
}

void SdlPc::WaitWhilePaused() {
  // The simulated PC stands still: its clock does not run while the game is paused or nobody
  // looks at it. The window shows the picture dimmed, with "PAUSED" over it.
  SDL_SetWindowTitle(window_, "zoks (paused)");
  if (speaker_) speaker_->Publish(GetSpeaker(), Now());
  Present(WallUs());
  while (Paused() && !quitAsked_ && !QuitSignalled()) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, 100)) {
      const int64_t wall = WallUs();
      HandleEvent(event, wall);
      while (SDL_PollEvent(&event)) HandleEvent(event, wall);
    }
    if (exposed_ || NoticeDue(WallUs()) != noticeShown_) Present(WallUs());
  }
  heldButton_.reset();
  pacer_.Resume(Now(), PacedUs(WallUs()));
  lastPumpUs_ = WallUs();
  SDL_SetWindowTitle(window_, speed_ == 1 ? "zoks" : speed_ == 2 ? "zoks (2x)" : "zoks (4x)");
  exposed_ = true;  // the picture without the dimming, at once
}

void SdlPc::FollowTyping() {
  const bool typing = Mode() == DisplayMode::Text || TypingText();
  if (typing == textInput_) return;
  textInput_ = typing;
  if (typing) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

void SdlPc::SettleTypedKey() {
  if (!awaitingText_) return;
  awaitingText_ = false;
  if (untypedKey_) Deliver(*untypedKey_);
  untypedKey_.reset();
}

void SdlPc::HandleText(const char* text) {
  // Text without a key pressed for it here (an input method's, the keypad's digits) is not
  // taken: those keys were read as keys.
  if (!awaitingText_) return;
  awaitingText_ = false;
  const std::optional<KeyPress> typed = PcKeyForTypedText(text);
  if (typed) {
    Deliver(*typed);
  } else if (untypedKey_) {
    Deliver(*untypedKey_);
  }
  untypedKey_.reset();
}

void SdlPc::HandleEvent(const SDL_Event& event, int64_t wallUs) {
  // A key's text follows it at once; anything else first means it typed none.
  if (event.type != SDL_TEXTINPUT) SettleTypedKey();
  switch (event.type) {
    case SDL_TEXTINPUT:
      HandleText(event.text.text);
      break;
    case SDL_QUIT:
      // On Wayland a compositor that went away comes as a quit too.
      if (WaylandDisplayLost(window_)) EndForLostDisplay(*this);
      quitAsked_ = true;
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          if (WaylandDisplayLost(window_)) EndForLostDisplay(*this);
          quitAsked_ = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          focusLost_ = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          focusLost_ = false;
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          minimized_ = true;
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
          minimized_ = false;
          exposed_ = true;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          screen_->Resized();
          exposed_ = true;
          NoteWindowedPlace();
          break;
        case SDL_WINDOWEVENT_MOVED:
          NoteWindowedPlace();
          break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          ReadRefreshRate();
          exposed_ = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          exposed_ = true;
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
      HandleKeyDown(event.key);
      break;
    case SDL_JOYDEVICEADDED: {
      // A pad the player's file maps gets its mapping now. One SDL knew already has its
      // SDL_CONTROLLERDEVICEADDED on the way and opens with the player's mapping; one it did not
      // know gets none, and is opened here.
      char guid[64];
      SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(event.jdevice.which), guid, sizeof guid);
      const std::string* mapping = FindPadMapping(padMappings_, guid);
      if (!mapping) break;
      const bool known = SDL_IsGameController(event.jdevice.which);
      if (SDL_GameControllerAddMapping(mapping->c_str()) < 0) {
        std::cerr << "zoks: the gamepad mapping for " << guid << " is refused: " << SDL_GetError()
                  << "\n";
        break;
      }
      if (!known && SDL_IsGameController(event.jdevice.which)) {
        if (SDL_GameController* c = SDL_GameControllerOpen(event.jdevice.which))
          controllers_.push_back(c);
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* c = SDL_GameControllerOpen(event.cdevice.which)) {
        controllers_.push_back(c);
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      for (auto it = controllers_.begin(); it != controllers_.end(); ++it) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == event.cdevice.which) {
          SDL_GameControllerClose(*it);
          controllers_.erase(it);
          break;
        }
      }
      heldButton_.reset();
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      HandleButtonDown(event.cbutton.button, wallUs);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_FINGERDOWN:
      // A click or a touch ends a demo; the game itself takes none.
      PlayerActed();
      break;
    case SDL_CONTROLLERBUTTONUP:
      if (heldButton_ && *heldButton_ == event.cbutton.button) heldButton_.reset();
      break;
    default:
      break;
  }
}

void SdlPc::HandleKeyDown(const SDL_KeyboardEvent& key) {
  const SDL_Scancode sc = key.keysym.scancode;
  const uint16_t mod = key.keysym.mod;
  if ((sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) && (mod & KMOD_ALT)) {
    if (!key.repeat) ToggleFullscreen();
    return;
  }
  if (sc == SDL_SCANCODE_C && (mod & KMOD_CTRL)) {
    quitAsked_ = true;
    return;
  }
  if (sc == SDL_SCANCODE_F12) {
    if (!key.repeat) TakeScreenshot();
    return;
  }
  if (pausedByKey_) {
    // Any key goes on (a modifier alone is no key).
    if (!key.repeat && !IsModifier(sc)) pausedByKey_ = false;
    return;
  }
  if (settings_.replay) {
    HandleReplayKey(key);
    return;
  }
  if (PlayingScript()) {
    // A demo plays: any key ends it, and the game does not see the key.
    if (!IsModifier(sc)) PlayerActed();
    return;
  }
  const std::optional<KeyPress> own = PcKeyForSdl(sc, key.keysym.sym, mod);
  // Combinations with Ctrl, Alt or the system key are nobody's action.
  const SdlBindings::KeyUse use = (mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI))
                                      ? SdlBindings::KeyUse{SdlBindings::KeyUse::Own, nullptr}
                                      : bindings_.ForKey(sc, key.keysym.sym);
  const KeyOutcome outcome = ResolveKey(use, own, pausedByKey_, Mode() == DisplayMode::Text,
                                        TypingText(), key.repeat != 0, IsModifier(sc));
  // Typing, every key is itself: at the start-up question (the text screen) all of them, at the
  // name entry those that type a name's characters.
  const bool typing = Mode() == DisplayMode::Text ||
                      (TypingText() && own &&
                       (own->character == ' ' || (own->character >= 'A' && own->character <= 'z')));
  if (outcome.what != KeyOutcome::Pause && typing && textInput_ && TypesText(sc)) {
    // The layout's text for the key says what it types; a letter place's own letter stands in
    // when the text is none the PC knows (a letter of another script).
    awaitingText_ = true;
    untypedKey_ = LetterPlace(sc) ? own : std::nullopt;
    return;
  }
  switch (outcome.what) {
    case KeyOutcome::Pause:
      pausedByKey_ = true;
      break;
    case KeyOutcome::GoOn:
      pausedByKey_ = false;
      break;
    case KeyOutcome::Deliver:
      Deliver(outcome.key);
      break;
    case KeyOutcome::Ignore:
      break;
  }
}

void SdlPc::HandleReplayKey(const SDL_KeyboardEvent& key) {
  // The game plays from its recording; the player's keys steer the replay: the pause key, P or
  // Space pause it, 1, 2 and 4 set its pace, Esc or Q leave.
  if (key.repeat) return;
  const SDL_Scancode sc = key.keysym.scancode;
  const SdlBindings::KeyUse use = bindings_.ForKey(sc, key.keysym.sym);
  if (sc == SDL_SCANCODE_P || sc == SDL_SCANCODE_SPACE ||
      (use.what == SdlBindings::KeyUse::Act && use.action->pcKey.empty())) {
    pausedByKey_ = true;
  } else if (sc == SDL_SCANCODE_1 || sc == SDL_SCANCODE_KP_1) {
    SetSpeed(1);
  } else if (sc == SDL_SCANCODE_2 || sc == SDL_SCANCODE_KP_2) {
    SetSpeed(2);
  } else if (sc == SDL_SCANCODE_4 || sc == SDL_SCANCODE_KP_4) {
    SetSpeed(4);
  } else if (sc == SDL_SCANCODE_ESCAPE || sc == SDL_SCANCODE_Q) {
    quitAsked_ = true;
  }
}

void SdlPc::HandleButtonDown(uint8_t button, int64_t wallUs) {
  if (pausedByKey_) {
    pausedByKey_ = false;
    return;
  }
  if (PlayingScript()) {
    // A demo ends, a replay pauses.
    if (settings_.replay)
      pausedByKey_ = true;
    else
      PlayerActed();
    return;
  }
  const PlayerAction* action = bindings_.ForButton(button);
  if (!action) return;
  if (action->pcKey.empty()) {
    pausedByKey_ = true;
    return;
  }
  const KeyPress key = PcKeyForAction(*action);
  Deliver(key);
  if (action->repeats) {
    heldButton_ = button;
    heldKey_ = key;
    nextRepeatUs_ = wallUs + kRepeatDelayUs;
  }
}

void SdlPc::Deliver(KeyPress key) {
  if (settings_.record) {
    // A recorded run holds only keys its key script can name, so the replay is exact.
    const std::string name = KeyScriptName(key);
    if (name.empty()) return;
    *settings_.record << ScriptTime(Now()) << ' ' << name << '\n' << std::flush;
  }
  if (presentLog_) {
    std::fprintf(presentLog_, "key %lld\n", static_cast<long long>(AbsoluteUs(WallUs())));
  }
  ++keysDelivered_;
  PushKey(key);
}

std::optional<WindowPlace> SdlPc::PlaceToRestore() const {
  if (!settings_.place) return std::nullopt;
  WindowPlace place = *settings_.place;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    const char* name = SDL_GetDisplayName(i);
    SDL_Rect bounds;
    if (!name || place.display != name || SDL_GetDisplayBounds(i, &bounds) != 0) continue;
    // The window's middle must be on that display as it is now; a window larger than the
    // display is made to fit it, and then moved wholly onto it (a place remembered from a
    // larger display of the same name may lie mostly off this one).
    const SDL_Point middle{place.x + place.width / 2, place.y + place.height / 2};
    if (!SDL_PointInRect(&middle, &bounds)) continue;
    const ScreenRect fit = FitOnDisplay({place.x, place.y, place.width, place.height},
                                        {bounds.x, bounds.y, bounds.w, bounds.h}, 320, 200);
    place.x = fit.x;
    place.y = fit.y;
    place.width = fit.w;
    place.height = fit.h;
    return place;
  }
  return std::nullopt;
}

void SdlPc::NoteWindowedPlace() {
  if (!window_ || (SDL_GetWindowFlags(window_) &
                   (SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)))
    return;
  SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
  SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
}

void SdlPc::ToggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (!full) NoteWindowedPlace();
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  exposed_ = true;
}

// The window's icon, for task bars and window lists that do not look up the installed ones.
void SdlPc::SetIcon() {
  const int size = settings_.iconSize;
  if (size <= 0 || settings_.iconRgba.size() != static_cast<size_t>(size) * size * 4) return;
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(settings_.iconRgba.data()), size,
                                         size, 32, size * 4, SDL_PIXELFORMAT_RGBA32);
  if (!icon) return;
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

void SdlPc::TakeScreenshot() {
  std::string error;
  std::filesystem::path folder;
  if (settings_.screenshotFolder) {
    const std::optional<std::string> made = settings_.screenshotFolder(error);
    if (!made) {
      std::cerr << "zoks: no screenshot: " << ShownText(error, 4096, false) << "\n";
      ShowNotice("No screenshot: " + error);
      return;
    }
    folder = Utf8Path(*made);
  }
  const LocalTime t = LocalTimeNow();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  std::string name = (folder / (std::string("zoks-") + stamp + ".png")).string();
  for (int n = 2; std::filesystem::exists(Utf8Path(name)) && n < 100; ++n) {
    name = (folder / (std::string("zoks-") + stamp + "-" + std::to_string(n) + ".png")).string();
  }
  // A shown picture keeps the mark of a demo or a replay, as the player sees it; the pause and
  // the notices belong to the moment, not to the picture.
  Overlays badge;
  AddPlayBadge(ShownSource(), badge);
  bool saved = false;
  switch (settings_.screenshot) {
    case ScreenshotKind::Exact:
      saved = SaveScreenshot(*this, name, error);
      break;
    case ScreenshotKind::Large:
      saved = SaveShownScreenshot(*this, badge, 1280, settings_.aspect ? 960 : 800,
                                  settings_.aspect, PictureFilter::Sharp, name, error);
      break;
    case ScreenshotKind::Window:
      saved = SaveShownScreenshot(*this, badge, screen_->DrawnWidth(), screen_->DrawnHeight(),
                                  settings_.aspect, settings_.filter, name, error);
      break;
  }
  if (!saved) {
    std::cerr << "zoks: no screenshot: " << ShownText(error, 4096, false) << "\n";
    ShowNotice("No screenshot: " + error);
    return;
  }
  std::cerr << "zoks: screenshot " << ShownText(name, 4096, false) << "\n";
  ShowNotice("Screenshot saved: " + std::filesystem::path(name).filename().string());
  if (settings_.record) {
    // Noted in the script, so a replay can take the same picture at the same moment.
    *settings_.record << "# screenshot at " << ScriptTime(Now()) << ' ' << name << '\n'
                      << std::flush;
  }
}

void SdlPc::ShowNotice(std::string text) {
  notice_ = std::move(text);
  noticeUntilUs_ = WallUs() + noticeUs_;
  exposed_ = true;  // drawn at once, paused too
}

bool SdlPc::NoticeDue(int64_t wallUs) const {
  return !notice_.empty() && wallUs < noticeUntilUs_;
}

void SdlPc::ReadRefreshRate() {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  int hz = 0;
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) hz = mode.refresh_rate;
  // A display that does not say (a virtual one) is taken for the common 60 Hz.
  if (hz < 24 || hz > 500) hz = 60;
  refreshUs_ = 1'000'000 / hz;
}

int64_t SdlPc::AbsoluteUs(int64_t wallUs) const {
  return std::chrono::duration_cast<std::chrono::microseconds>(wallOrigin_.time_since_epoch())
             .count() +
         wallUs;
}

int64_t SdlPc::RefreshAtOrAfter(int64_t wallUs) const {
  const int64_t since = wallUs - refreshAnchorUs_;
  const int64_t n = since >= 0 ? (since + refreshUs_ - 1) / refreshUs_ : -(-since / refreshUs_);
  return refreshAnchorUs_ + n * refreshUs_;
}

int64_t SdlPc::NextPresentUs(int64_t wallUs) const {
  if (exposed_) return lastPresentUs_;
  // Without vsync, or where a present does not wait (the driver queues the frame for the next
  // refresh itself): as soon as the frame changed, once per refresh.
  if (!screen_->Vsynced() || !presentWaited_) return lastPresentUs_ + refreshUs_;
  // Just before the refresh after the one the last frame went out for; when that has gone by,
  // just before the coming one.
  const int64_t next = lastRefreshUs_ + refreshUs_ - kVsyncLeadUs;
  if (wallUs <= next) return next;
  return std::max(wallUs, RefreshAtOrAfter(wallUs) - kVsyncLeadUs);
}

bool SdlPc::FrameChanged(int64_t wallUs) const {
  return exposed_ || NoticeDue(wallUs) != noticeShown_ ||
         PlayBadgeText(ShownSource()) != badgeShown_ || shown_.Changed(*this, wallUs);
}

PlaySource SdlPc::ShownSource() const {
  if (settings_.replay) return {PlaySource::Kind::Replay, speed_};
  if (ShowsDemoMark(*this, false)) return {PlaySource::Kind::Demo, 1};
  return {};
}

void SdlPc::PresentIfDue(int64_t wallUs) {
  // Looked at no more often than events are: the game makes thousands of platform calls a
  // millisecond, and comparing the screen costs more than most of them.
  if (wallUs < NextPresentUs(wallUs) || wallUs - lastLookUs_ < kPumpUs) return;
  lastLookUs_ = wallUs;
  if (FrameChanged(wallUs)) Present(wallUs);
}

void SdlPc::Present(int64_t wallUs) {
  const bool force = exposed_;
  shown_.Note(*this, wallUs);
  exposed_ = false;
  overlays_.clear();
  if (Paused()) overlays_.push_back(PausedOverlay());
  // Over the dimmed picture too: a paused replay is still a replay.
  AddPlayBadge(ShownSource(), overlays_);
  badgeShown_ = PlayBadgeText(ShownSource());
  noticeShown_ = NoticeDue(wallUs);
  if (noticeShown_) overlays_.push_back(NoticeOverlay(notice_));
  ComposeFrame(*this, ShownScreen::CursorShown(wallUs), overlays_, PixelOrder::Argb, frame_);
  if (!screen_->Show(frame_, force)) return;
  const int64_t end = WallUs();
  lastPresentUs_ = wallUs;
  if (screen_->Vsynced()) {
    lastRefreshUs_ = RefreshAtOrAfter(wallUs);
    // A present that waited ended at the display's refresh: the refreshes counted here move
    // toward it, a little at a time, so that a present that is merely slow (a renderer without
    // graphics hardware) cannot throw the cadence about.
    presentWaited_ = end - wallUs >= kVsyncLeadUs / 2;
    if (presentWaited_) {
      int64_t off = (end - lastRefreshUs_) % refreshUs_;
      if (off > refreshUs_ / 2) off -= refreshUs_;
      if (off < -refreshUs_ / 2) off += refreshUs_;
      const int64_t step = std::clamp<int64_t>(off, -kRefreshStepUs, kRefreshStepUs);
      refreshAnchorUs_ = lastRefreshUs_ + step;
      lastRefreshUs_ += step;
    }
  }
  if (presentLog_ &&
      (screen_->DrawnWidth() != loggedDrawnW_ || screen_->DrawnHeight() != loggedDrawnH_)) {
    // The drawable's real pixels beside the window's size: on a hi-DPI display more pixels
    // than the window has points.
    loggedDrawnW_ = screen_->DrawnWidth();
    loggedDrawnH_ = screen_->DrawnHeight();
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    std::fprintf(presentLog_, "# drawn at %d x %d pixels in a window of %d x %d\n", loggedDrawnW_,
                 loggedDrawnH_, ww, wh);
  }
  if (presentLog_) {
    std::fprintf(presentLog_, "present %lld %lld\n", static_cast<long long>(AbsoluteUs(wallUs)),
                 static_cast<long long>(AbsoluteUs(end)));
    std::fflush(presentLog_);
  }
}

}  // namespace zoks
