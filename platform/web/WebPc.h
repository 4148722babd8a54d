// The web page's PC: the simulated machine shown on a canvas, fed by the page's key events,
// heard through Web Audio, its files kept in the browser's localStorage, and kept in step with
// the wall clock by handing control back to the browser whenever it runs ahead.
//
// The game's loops never return to the browser by themselves: every platform call may end in
// a sleep that suspends the whole call stack (emscripten's Asyncify) and resumes it from a
// browser timer, so the page stays alive while the game busy-waits as it would on a PC.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FrameComposer.h"
#include "platform/KeyScript.h"
#include "platform/Overlay.h"
#include "platform/Pc.h"
#include "platform/PictureFit.h"
#include "platform/PictureScaler.h"
#include "platform/ShownScreen.h"
#include "platform/WallPacer.h"
#include "platform/web/WebKeys.h"

namespace zoks {

// The page's XDG data folder. Its folder zoks/, the player's folder, is kept by the browser
// (localStorage), read into memory by the page before the game starts (page.js).
inline constexpr const char* kWebDataHome = "/home/web_user/.local/share";
// Where the artwork built into the page lies.
inline constexpr const char* kWebArtFolder = "/art";

class WebPc : public Pc {
 public:
  WebPc();
  ~WebPc() override;

  // Sets the time of day the PC's clock starts from: the browser's local time, or the given
  // seconds since midnight.
  void SwitchOn(std::optional<double> secondsSinceMidnight = std::nullopt);

  // The page's key handler: queues the key's pair, if it has one, for the next platform call.
  // True when the game took the key (the page then keeps the browser from scrolling).
  // The pause key pauses the game, and any key then goes on.
  bool KeyDown(const WebKeyEvent& event);
  // A touch control or gamepad button standing for the player action `name` ("left", "pause"),
  // whatever keys the player bound to it: it does what a key bound to that action does. False
  // for a name that is no action.
  bool Act(std::string_view name, bool repeat);
  // The action the player's bindings give the standard gamepad's button `button`, or null.
  const PlayerAction* ForButton(int button) const { return bindings_.ForButton(button); }
  // One of the page's own settings (zoks_web_setting): "" when taken, else what was wrong.
  // The text lasts until the next setting.
  const char* Setting(std::string_view name, std::string_view value);
  // The page's display refresh: draws the screen onto the canvas if it changed since the last.
  void Present();
  // Whether Present would draw now: the page asks for a display refresh only then, so an
  // unchanging screen costs the browser nothing.
  bool FrameDue() const;
  // Writes the player's files from memory into the browser's storage, at once. False when the
  // browser refused; the page then says so.
  bool PersistFiles();
  // A save of the game is about to read the player's files: they are read afresh from the
  // browser's storage, where another tab of the page may have saved a moment ago (its storage
  // event may not have reached this page yet).
  void RefreshFiles() override;
  // The save wrote the player's files into memory: they go into the browser's storage at once,
  // before anything (another tab's storage event) can come in between.
  void KeepFiles() override;
  // The seed the page was asked to play with (?seed=N), if any: a run that plays as the headless
  // PC does, for tests and replays.
  std::optional<uint64_t> PageSeed() const;
  // Wall-clock time that simulated time did not catch up on, after the tab stood still for a
  // while (a stalled tab, a busy machine).
  int64_t DroppedUs() const { return pacer_.DroppedUs(); }
  // Tells the page that the game has ended, with its exit status.
  void ShowEnded(int status);

  // A recording to replay, as the page's address asks for it (?replay=): none, its file in the
  // page's memory (fetched by the page, or a demo of the artwork), or one the page has refused
  // already, saying why on the page.
  struct ReplayAsked {
    enum What { None, File, Refused } what = None;
    std::string file;
  };
  ReplayAsked AskedReplay() const;
  // Says on the page why the recording asked for is not replayed; the game then does not run.
  void RefuseReplay(const std::string& why);
  // From switch-on the keys come from the recording; the player's keys steer the replay: the
  // pause key, P or Space pause it, 1, 2 and 4 set its pace, Esc or Q leave it for the game's
  // own title. Call before SwitchOn.
  void Replay(const KeyScript& script);

 protected:
  void Idle() override;

 private:
  int64_t WallUs() const;
  void Sync();
  void TakeArrivedKeys();
  // The player's key while a recording replays.
  bool ReplayKey(const WebKeyEvent& event);
  // Does what a resolved key or control does: pauses, goes on or queues its key. False when it
  // does nothing.
  bool TakeOutcome(const KeyOutcome& outcome);
  // A replay runs at 1, 2 or 4 times the PC's wall clock: the pacer counts in paced time, the
  // wall clock's microseconds times the pace since the pace was last set.
  int64_t PacedUs(int64_t wallUs) const;
  void SetPace(int pace);
  void WaitWhilePaused();
  std::string TakeSetting(std::string_view name, std::string_view value);
  void Yield(int64_t us);
  void Sleep(int ms);
  void FeedSpeaker();
  // What the page shows over the game now, and whose play its badge names.
  Overlays Overlaid() const;
  PlaySource ShownSource() const;

  // Pacing: in step with the browser's clock, and when the browser last had control.
  WallPacer pacer_;
  int64_t lastYieldWallUs_ = 0;
  // How many times faster than the browser's clock the PC's wall clock runs: 1, or the test
  // speed the page was asked for (?speed=N, page.js).
  int speed_ = 1;

  // The player's bindings, from the page's own settings.
  BindingSettings bindingSettings_;
  WebBindings bindings_;
  bool pausedByKey_ = false;  // the pause key: until any key
  bool replaying_ = false;    // the page replays a recording the player asked for
  const KeyScript* replay_ = nullptr;
  int pace_ = 1;
  int64_t pacedBaseUs_ = 0;
  int64_t paceWallBaseUs_ = 0;
  std::string said_;  // what the last setting said

  // Keys that arrived while the game was suspended, taken in at the next platform call.
  std::vector<KeyPress> arrived_;

  // The speaker: how far its samples have been handed to the page.
  int64_t fedSamples_ = -1;
  std::vector<int16_t> samples_;
  std::vector<ToneSegment> sounding_;

  // What the canvas shows now, so a frame that would look the same is not drawn again.
  ShownScreen shown_;
  Overlays overlays_;
  Frame frame_;
  // The canvas's pixels, RGBA, as the scaler last drew them.
  std::vector<uint32_t> canvas_;
  PixelTarget target_;
  PictureScaler scaler_;
  PictureFilter filter_ = PictureFilter::Sharp;
  bool redraw_ = false;  // the next frame is drawn whole (the filter changed)
};

}  // namespace zoks
