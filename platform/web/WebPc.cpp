// The web page's PC: pacing by suspending into the browser, keys from the page, the canvas,
// the speaker through Web Audio, and the player's files in the browser's storage.
#include "platform/web/WebPc.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <string>

#include "platform/PlayerFiles.h"
#include "platform/Wav.h"

// What the page does for the PC (platform/web/web_library.js).
extern "C" {
int zoks_web_hidden();
int zoks_web_audio_running();
void zoks_web_play(const int16_t* samples, int count, int rate, double atSeconds);
void zoks_web_show(const uint8_t* rgba, int width, int height, int x, int y, int w, int h);
int zoks_web_canvas_width();
int zoks_web_canvas_height();
void zoks_web_paused(int paused);
int zoks_web_sync_files();
int zoks_web_reload_files();
void zoks_web_ended(int status);
void zoks_web_sleep(int ms);
int zoks_web_take_leaving();
double zoks_web_seed();
int zoks_web_speed();
int zoks_web_replay(char* file, int size);
void zoks_web_refuse_replay(const char* why);
void zoks_web_leave_replay();
void zoks_web_paced(int pace);
}

namespace zoks {

namespace {

// The one PC of the page, for the page's event handlers and its test hooks.
WebPc* gPage = nullptr;

// When the simulated PC is ahead of the wall clock it hands control to the browser for the rest
// the pacer asks for. The browser also gets control at least this often, even when the game is
// behind the wall clock, so the page never freezes.
constexpr int64_t kYieldEveryUs = 16000;
// While the tab is hidden the PC stands still and looks this often whether it is back.
constexpr int kHiddenPollMs = 100;
// Paused by the pause key, it looks this often whether a key went on.
constexpr int kPausedPollMs = 20;
// The speaker's samples go to the page in pieces of 20 ms, each a whole number of
// microseconds long, so every piece starts exactly where the last one ended.
constexpr int kChunkSamples = kSpeakerSampleRate / 50;
// Keys typed faster than the game takes them in; the PC's own queue keeps at most 15.
constexpr size_t kMaxArrivedKeys = 64;
// The canvas's real pixels go no further in either direction; a larger box is enlarged by the
// browser from there.
constexpr int kMaxCanvasSide = 4096;

}  // namespace

WebPc::WebPc() {
  gPage = this;
  // The page's file system begins with a umask that takes every permission away, so a file the
  // game made (a replay's score table, the player's first table) would be one it cannot open
  // again: give it the usual one, the owner writing and everyone reading.
  umask(022);
}

WebPc::~WebPc() {
  if (gPage == this) gPage = nullptr;
}

void WebPc::SwitchOn(std::optional<double> secondsSinceMidnight) {
  if (!secondsSinceMidnight) secondsSinceMidnight = SecondsSinceMidnight();
  SetStartTime(*secondsSinceMidnight);
  speed_ = std::max(1, zoks_web_speed());
  paceWallBaseUs_ = WallUs();
  pacer_.Start(Now(), PacedUs(WallUs()));
  lastYieldWallUs_ = WallUs();
  if (replay_) PlayScript(replay_->keys, false);
}

void WebPc::Replay(const KeyScript& script) {
  replay_ = &script;
  replaying_ = true;
}

int64_t WebPc::PacedUs(int64_t wallUs) const {
  return pacedBaseUs_ + (wallUs - paceWallBaseUs_) * pace_;
}

void WebPc::SetPace(int pace) {
  if (pace == pace_) return;
  const int64_t wall = WallUs();
  pacedBaseUs_ = PacedUs(wall);
  paceWallBaseUs_ = wall;
  pace_ = pace;
  zoks_web_paced(pace);
}

WebPc::ReplayAsked WebPc::AskedReplay() const {
  // Room for any path the page writes for it: its own folder, or the artwork's.
  std::array<char, 256> file{};
  const int asked = zoks_web_replay(file.data(), static_cast<int>(file.size()));
  file.back() = 0;
  ReplayAsked replay;
  if (asked == 1) {
    replay.what = ReplayAsked::File;
    replay.file = file.data();
  } else if (asked == 2) {
    replay.what = ReplayAsked::Refused;
  }
  return replay;
}

void WebPc::RefuseReplay(const std::string& why) {
  zoks_web_refuse_replay(why.c_str());
}

int64_t WebPc::WallUs() const {
  // At a test speed the PC's wall clock runs that many times faster than the browser's, so the
  // pacer, the catching up and the pauses work in it as they do at speed 1.
  return static_cast<int64_t>(emscripten_get_now() * 1000.0 * speed_);
}

void WebPc::Idle() {
  // The cheap path of every platform call: most calls only count.
  if (pacer_.SyncDue(Now())) Sync();
}

void WebPc::Sync() {
  TakeArrivedKeys();
  if (zoks_web_hidden() || pausedByKey_) WaitWhilePaused();
  const int64_t wall = WallUs();
  const int64_t paced = PacedUs(wall);
  if (Hurrying()) {
    // A demo the player ended runs to its end unseen and without rest.
    pacer_.Resume(Now(), paced);
    return;
  }
  pacer_.CatchUp(Now(), paced);
  FeedSpeaker();
  if (const std::optional<int64_t> until = pacer_.RestUntil(Now(), paced)) {
    // The rest in the PC's wall-clock time: shorter at a replay's faster pace.
    Yield((*until - paced + pace_ - 1) / pace_);
  } else if (wall - lastYieldWallUs_ >= kYieldEveryUs * speed_) {
    Yield(0);
  }
  TakeArrivedKeys();
}

void WebPc::Yield(int64_t us) {
  // The whole game's call stack is put aside here and picked up again from a browser timer;
  // meanwhile the page draws, takes keys and plays sound.
  // The rest is in the PC's wall-clock time: the browser's is shorter at a test speed.
  Sleep(static_cast<int>((us / speed_ + 999) / 1000));
  lastYieldWallUs_ = WallUs();
}

void WebPc::Sleep(int ms) {
  zoks_web_sleep(ms);
  // The page woke the game early because it is being hidden or left: the game saves what must
  // be kept here, between two of its platform calls, and the page then writes the files.
  if (zoks_web_take_leaving()) Leaving();
}

void WebPc::WaitWhilePaused() {
  // The simulated PC stands still: its clock does not run while the game is paused or nobody
  // looks at it. The page shows the picture dimmed, with "PAUSED" over it, for the pause key.
  zoks_web_paused(1);
  while (zoks_web_hidden() || pausedByKey_) Sleep(pausedByKey_ ? kPausedPollMs : kHiddenPollMs);
  // Another tab of the page may have saved the table meanwhile: the game's own save merges with
  // what the file holds, so the file is read afresh from the browser's storage.
  zoks_web_reload_files();
  pacer_.Resume(Now(), PacedUs(WallUs()));
  lastYieldWallUs_ = WallUs();
  zoks_web_paused(0);
}

void WebPc::TakeArrivedKeys() {
  for (const KeyPress& key : arrived_) PushKey(key);
  arrived_.clear();
}

bool WebPc::KeyDown(const WebKeyEvent& event) {
  if (replaying_) return ReplayKey(event);
  WebKeyEvent typed = event;
  // The start-up question and the name take what the keys show on the player's layout.
  typed.typing = Mode() == DisplayMode::Text || TypingText();
  const std::optional<KeyPress> own = PcKeyForWeb(typed);
  // Combinations with Ctrl, Alt or the system key are nobody's action.
  const Bindings::KeyUse use = event.ctrlAltOrMeta
                                   ? Bindings::KeyUse{Bindings::KeyUse::Own, nullptr}
                                   : bindings_.ForKey(event);
  const KeyOutcome outcome = ResolveKey(use, own, pausedByKey_, Mode() == DisplayMode::Text,
                                        TypingText(), event.repeat, IsModifierCode(event.code));
  if (TakeOutcome(outcome)) return true;
  // A key of the game's that does nothing now is still the game's, not the browser's.
  return own.has_value() || (pausedByKey_ && !IsModifierCode(event.code));
}

bool WebPc::TakeOutcome(const KeyOutcome& outcome) {
  switch (outcome.what) {
    case KeyOutcome::Pause:
      // Taken in at the next platform call, which then stands still until a key goes on.
      pausedByKey_ = true;
      return true;
    case KeyOutcome::GoOn:
      pausedByKey_ = false;
      return true;
    case KeyOutcome::Deliver:
      if (arrived_.size() < kMaxArrivedKeys) arrived_.push_back(outcome.key);
      return true;
    case KeyOutcome::Ignore:
      break;
  }
  return false;
}

bool WebPc::Act(std::string_view name, bool repeat) {
  const PlayerAction* action = ActionNamed(name);
  if (!action) return false;
  const bool pauses = action->pcKey.empty();
  if (replaying_) {
    // The game plays from its recording: a control only pauses the replay and goes on.
    if (repeat) return true;
    if (pausedByKey_) {
      pausedByKey_ = false;
    } else if (pauses) {
      pausedByKey_ = true;
    }
    return true;
  }
  // While the game types (the start-up question, a name) the control gives its action's own
  // key, as that key would.
  const std::optional<KeyPress> own =
      pauses ? std::nullopt : std::optional<KeyPress>(PcKeyForAction(*action));
  TakeOutcome(ResolveKey(Bindings::KeyUse{Bindings::KeyUse::Act, action}, own, pausedByKey_,
                         Mode() == DisplayMode::Text, TypingText(), repeat, false));
  return true;
}

bool WebPc::ReplayKey(const WebKeyEvent& event) {
  // The game plays from its recording and never sees the player's keys.
  if (event.repeat || IsModifierCode(event.code)) return !IsModifierCode(event.code);
  if (pausedByKey_) {
    // Any key goes on.
    pausedByKey_ = false;
    return true;
  }
  const Bindings::KeyUse use = event.ctrlAltOrMeta
                                   ? Bindings::KeyUse{Bindings::KeyUse::Own, nullptr}
                                   : bindings_.ForKey(event);
  const std::string_view code = event.code;
  if (code == "KeyP" || code == "Space" ||
      (use.what == Bindings::KeyUse::Act && use.action->pcKey.empty())) {
    pausedByKey_ = true;
  } else if (code == "Digit1" || code == "Numpad1") {
    SetPace(1);
  } else if (code == "Digit2" || code == "Numpad2") {
    SetPace(2);
  } else if (code == "Digit4" || code == "Numpad4") {
    SetPace(4);
  } else if (code == "Escape" || code == "KeyQ") {
    zoks_web_leave_replay();
  } else {
    // The browser's own keys (F5, F11, Tab) stay the browser's.
    return PcKeyForWeb(event).has_value();
  }
  return true;
}

const char* WebPc::Setting(std::string_view name, std::string_view value) {
  said_ = TakeSetting(name, value);
  return said_.c_str();
}

std::string WebPc::TakeSetting(std::string_view name, std::string_view value) {
  if (name == "filter") {
    const std::optional<PictureFilter> filter = ParsePictureFilter(value);
    if (!filter) return "filter takes sharp, nearest or linear, not '" + std::string(value) + "'";
    filter_ = *filter;
    redraw_ = true;
    return "";
  }
  const bool key = name.rfind("key.", 0) == 0;
  const bool pad = name.rfind("pad.", 0) == 0;
  const std::string_view action = name.substr(key || pad ? 4 : 0);
  if (!(key || pad) || !ActionNamed(action))
    return "no setting '" + std::string(name) + "' on the page";
  // An empty value gives the action its default keys again.
  if (value.empty()) {
    bindingSettings_.erase(std::string(name));
  } else {
    bindingSettings_[std::string(name)] = std::string(value);
  }
  std::vector<std::string> warnings;
  bindings_ = WebBindings(bindingSettings_, &warnings);
  std::string said;
  for (const std::string& w : warnings) said += (said.empty() ? "" : "; ") + w;
  return said;
}

void WebPc::FeedSpeaker() {
  // At a test speed the notes would come faster than Web Audio plays them: the page is silent.
  if (speed_ != 1 || pace_ != 1 || !zoks_web_audio_running()) {
    fedSamples_ = -1;
    return;
  }
  const int64_t nowSamples = Now() * kSpeakerSampleRate / 1'000'000;
  // Sound starts with the piece now being played, not with everything since switch-on.
  if (fedSamples_ < 0) fedSamples_ = nowSamples - nowSamples % kChunkSamples;
  samples_.resize(kChunkSamples);
  const std::vector<ToneSegment>& segments = GetSpeaker().Segments();
  // Every tone that overlaps a piece that simulated time has passed is known by now.
  while (fedSamples_ + kChunkSamples <= nowSamples) {
    const int64_t fromUs = fedSamples_ * 1'000'000 / kSpeakerSampleRate;
    // By the samples' index, so the page plays exactly what --wav writes.
    RenderSpeaker(segments, kSpeakerSampleRate, fedSamples_, kChunkSamples, samples_.data());
    fedSamples_ += kChunkSamples;
    if (std::all_of(samples_.begin(), samples_.end(), [](int16_t s) { return s == 0; })) continue;
    zoks_web_play(samples_.data(), kChunkSamples, kSpeakerSampleRate,
                  static_cast<double>(fromUs) / 1e6);
  }
}

bool WebPc::FrameDue() const {
  const int width = std::clamp(zoks_web_canvas_width(), 1, kMaxCanvasSide);
  const int height = std::clamp(zoks_web_canvas_height(), 1, kMaxCanvasSide);
  return width != target_.width || height != target_.height || Overlaid() != overlays_ ||
         shown_.Changed(*this, WallUs());
}

void WebPc::Present() {
  const int64_t wall = WallUs();
  // The canvas holds the real pixels of the box the page gives it: the picture is scaled here,
  // as the window scales it, not by the browser.
  const int width = std::clamp(zoks_web_canvas_width(), 1, kMaxCanvasSide);
  const int height = std::clamp(zoks_web_canvas_height(), 1, kMaxCanvasSide);
  const bool resized = width != target_.width || height != target_.height;
  const bool overlaysChanged = Overlaid() != overlays_;
  const bool redraw = resized || redraw_;
  if (!redraw && !overlaysChanged && !shown_.Changed(*this, wall)) return;
  redraw_ = false;
  shown_.Note(*this, wall);
  overlays_ = Overlaid();
  ComposeFrame(*this, ShownScreen::CursorShown(wall), overlays_, PixelOrder::Rgba, frame_);
  if (resized) {
    canvas_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFF000000u);
    target_ = {reinterpret_cast<uint8_t*>(canvas_.data()), width, height,
               static_cast<size_t>(width) * sizeof(uint32_t)};
  }
  const PictureBox box = FitPicture(width, height, true, filter_);
  const PictureBox drawn = scaler_.Draw(frame_, box, filter_, target_, redraw);
  if (drawn.w <= 0 || drawn.h <= 0) return;
  zoks_web_show(target_.pixels, width, height, drawn.x, drawn.y, drawn.w, drawn.h);
}

Overlays WebPc::Overlaid() const {
  Overlays items;
  if (pausedByKey_) items.push_back(PausedOverlay());
  // The badge after PAUSED, so that it stays bright over the dimmed picture, as in the window.
  AddPlayBadge(ShownSource(), items);
  return items;
}

PlaySource WebPc::ShownSource() const {
  if (replaying_) return {PlaySource::Kind::Replay, pace_};
  if (ShowsDemoMark(*this, false)) return {PlaySource::Kind::Demo, 1};
  return {};
}

bool WebPc::PersistFiles() {
  return zoks_web_sync_files() == 0;
}

void WebPc::RefreshFiles() {
  // When the browser's storage cannot be read, the page warns and the save goes on with the
  // copy in memory.
  zoks_web_reload_files();
}

void WebPc::KeepFiles() {
  // A refusal is said on the page (page.js).
  PersistFiles();
}

std::optional<uint64_t> WebPc::PageSeed() const {
  const double seed = zoks_web_seed();
  if (seed < 0) return std::nullopt;
  return static_cast<uint64_t>(seed);
}

void WebPc::ShowEnded(int status) {
  zoks_web_ended(status);
}

}  // namespace zoks

// The page's calls into the game. They run while the game is suspended in a sleep, so they
// touch only what the game picks up at its next platform call, or only read.
extern "C" {

// Where the page writes a key event's code and key, each NUL-terminated UTF-8 text in a half
// of the buffer, before it calls zoks_web_key.
constexpr size_t kKeyTextBytes = 64;
char gKeyText[2 * kKeyTextBytes] = {};

EMSCRIPTEN_KEEPALIVE char* zoks_web_key_buffer() {
  return gKeyText;
}

EMSCRIPTEN_KEEPALIVE size_t zoks_web_key_buffer_half() {
  return kKeyTextBytes;
}

// The page's key handler calls this directly, not through ccall, so that it has the answer
// before its handler returns: 0 when the game does not take the key, 1 when it does (the page
// then keeps the key from the browser), 2 when the browser does its own thing with it as well.
EMSCRIPTEN_KEEPALIVE int zoks_web_key(int flags) {
  if (!zoks::gPage) return 0;
  // Whatever the page wrote, each half ends within the buffer.
  gKeyText[kKeyTextBytes - 1] = 0;
  gKeyText[2 * kKeyTextBytes - 1] = 0;
  zoks::WebKeyEvent event;
  event.code = gKeyText;
  event.key = gKeyText + kKeyTextBytes;
  event.shift = (flags & 1) != 0;
  event.capsLock = (flags & 2) != 0;
  event.ctrlAltOrMeta = (flags & 4) != 0;
  event.repeat = (flags & 8) != 0;
  if (!zoks::gPage->KeyDown(event)) return 0;
  return zoks::BrowserKeepsKey(event.code) ? 2 : 1;
}

// A touch control or a gamepad button: the player action it stands for, by its settings name
// ("left", "rotate", "pause"), with 1 in `repeat` for a held control's repeat. 1 when the game
// took it, 0 for a name that is no action.
EMSCRIPTEN_KEEPALIVE int zoks_web_act(const char* name, int repeat) {
  if (!zoks::gPage || !name) return 0;
  return zoks::gPage->Act(name, repeat != 0) ? 1 : 0;
}

// The action the player's bindings (the defaults and the pad.NAME settings) give the standard
// gamepad's button `button`, by its settings name; "" for none.
EMSCRIPTEN_KEEPALIVE const char* zoks_web_button_action(int button) {
  if (!zoks::gPage) return "";
  const zoks::PlayerAction* action = zoks::gPage->ForButton(button);
  return action ? action->name.data() : "";
}

// 1 while the score board takes a name: the page then offers its text field (touch screens).
EMSCRIPTEN_KEEPALIVE int zoks_web_typing() {
  return zoks::gPage && zoks::gPage->TypingText() ? 1 : 0;
}

// A setting of the page's own (its settings panel): "key.NAME" or "pad.NAME" with the names the
// settings file uses ("" for the defaults), or "filter" with sharp, nearest or linear. Gives ""
// when it took the setting, or what was wrong with it; the text lasts until the next call.
EMSCRIPTEN_KEEPALIVE const char* zoks_web_setting(const char* name, const char* value) {
  if (!zoks::gPage) return "the game has not started";
  return zoks::gPage->Setting(name ? name : "", value ? value : "");
}

EMSCRIPTEN_KEEPALIVE void zoks_web_frame() {
  if (zoks::gPage) zoks::gPage->Present();
}

// 1 when the screen changed since it was last drawn: the page then asks for a display refresh.
EMSCRIPTEN_KEEPALIVE int zoks_web_frame_due() {
  return zoks::gPage && zoks::gPage->FrameDue() ? 1 : 0;
}

// Test hooks: what the PC holds, read back by the page's tests.
EMSCRIPTEN_KEEPALIVE int zoks_web_test_mode() {
  if (!zoks::gPage) return -1;
  return zoks::gPage->Mode() == zoks::DisplayMode::Graphics ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const uint8_t* zoks_web_test_video() {
  return zoks::gPage ? zoks::gPage->VideoMemory() : nullptr;
}

EMSCRIPTEN_KEEPALIVE const uint8_t* zoks_web_test_palette() {
  return zoks::gPage ? zoks::gPage->Palette().data() : nullptr;
}

EMSCRIPTEN_KEEPALIVE const uint8_t* zoks_web_test_text() {
  return zoks::gPage ? zoks::gPage->TextCells().data() : nullptr;
}

// Wall-clock time the simulated PC gave up catching up on, after the tab stood still.
EMSCRIPTEN_KEEPALIVE double zoks_web_test_dropped_seconds() {
  return zoks::gPage ? static_cast<double>(zoks::gPage->DroppedUs()) / 1e6 : -1;
}

// 1 while a demo game plays on the idle title.
EMSCRIPTEN_KEEPALIVE int zoks_web_test_demo() {
  return zoks::gPage && zoks::gPage->PlayingScript() ? 1 : 0;
}

// Where the text screen's cursor is: its row times 256 plus its column.
EMSCRIPTEN_KEEPALIVE int zoks_web_test_cursor() {
  return zoks::gPage ? zoks::gPage->TextCursorRow() * 256 + zoks::gPage->TextCursorColumn() : -1;
}

EMSCRIPTEN_KEEPALIVE double zoks_web_test_seconds() {
  return zoks::gPage ? static_cast<double>(zoks::gPage->Now()) / 1e6 : -1;
}
}
