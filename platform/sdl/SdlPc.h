// The real PC: the simulated machine shown in a window, fed by the keyboard and a gamepad,
// heard through the audio device, and kept in step with the wall clock by sleeping.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/FrameComposer.h"
#include "platform/Overlay.h"
#include "platform/PadMappings.h"
#include "platform/Pc.h"
#include "platform/ShownScreen.h"
#include "platform/WallPacer.h"
#include "platform/sdl/SdlBindings.h"
#include "platform/sdl/SdlScreen.h"
#include "platform/sdl/SdlSession.h"
#include "platform/sdl/SdlSpeaker.h"

namespace zoks {

class SdlPc : public Pc {
 public:
  explicit SdlPc(const SdlSettings& settings);
  ~SdlPc() override;

  // Opens the window, the renderer and, if wanted, the audio device; SDL's video must be up.
  // False with a reason when there is no window to be had. No sound device is not a failure.
  bool Open(std::string& error);
  // Sets the time of day the PC's clock starts from.
  void SwitchOn(double secondsSinceMidnight);
  // After each save of the score table: the settings' keepFiles.
  void KeepFiles() override {
    if (settings_.keepFiles) settings_.keepFiles();
  }

  void Note(std::string_view name, std::string_view value) override;
  bool Seen() const override;

 protected:
  void Idle() override;

 private:
  using WallClock = std::chrono::steady_clock;
  int64_t WallUs() const;
  // A wall time as the system's monotonic clock counts it, for the present log.
  int64_t AbsoluteUs(int64_t wallUs) const;
  // The slow part of Idle: events, pacing, the screen and the speaker.
  void Sync();
  // Handles the events that came (unless `poll` is false: they were just looked at), a held
  // button's repeats, and a hidden window's pause.
  void PumpEvents(int64_t wallUs, bool poll = true);
  // Waits up to `us` for an event, then handles every event that came.
  void WaitForEvents(int64_t us);
  // Sleeps until the wall time `untilUs` (a little past the moment simulated time is due), or
  // until a key comes.
  void Rest(int64_t untilUs);
  void HandleEvent(const SDL_Event& event, int64_t wallUs);
  void HandleKeyDown(const SDL_KeyboardEvent& key);
  // Typed text for the key just pressed, while the game takes text.
  void HandleText(const char* text);
  // Starts or stops the window's text input as the game takes typed text or not, before the
  // next events are looked at.
  void FollowTyping();
  // A key that typed no text the PC knows: its letter, if its place has one.
  void SettleTypedKey();
  void HandleButtonDown(uint8_t button, int64_t wallUs);
  void HandleReplayKey(const SDL_KeyboardEvent& key);
  // A replay runs at 1, 2 or 4 times the wall clock's pace: the pacer counts in paced time,
  // the wall clock's microseconds times the pace since the pace was last set.
  int64_t PacedUs(int64_t wallUs) const;
  int64_t WallForPaced(int64_t pacedUs) const;
  void SetSpeed(int speed);
  void TakeShotsDue();
  void Deliver(KeyPress key);
  // Whether the window shows something other than the simulated screen now.
  bool FrameChanged(int64_t wallUs) const;
  // The earliest wall time at which the next frame may be shown: one per display refresh.
  int64_t NextPresentUs(int64_t wallUs) const;
  // The first display refresh, as counted here, at or after a moment.
  int64_t RefreshAtOrAfter(int64_t wallUs) const;
  void PresentIfDue(int64_t wallUs);
  void Present(int64_t wallUs);
  void ReadRefreshRate();
  void ToggleFullscreen();
  // The remembered place, if its display is still there and the window would lie on it.
  std::optional<WindowPlace> PlaceToRestore() const;
  void NoteWindowedPlace();
  void KeepRestoredPlace(int64_t wallUs);
  void ReadPadMappingsFile();
  void TakeScreenshot();
  // Shows a line over the picture for a moment.
  void ShowNotice(std::string text);
  // Whether the notice is due on the screen at this wall time.
  bool NoticeDue(int64_t wallUs) const;
  // Whose play the window shows: a demo's, a replay's (at its pace) or the player's.
  PlaySource ShownSource() const;
  void SetIcon();
  void WaitWhilePaused();
  bool Hidden() const;
  bool Paused() const;
  void ThrowIfQuit();

  SdlSettings settings_;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<SdlScreen> screen_;
  std::unique_ptr<SdlSpeaker> speaker_;
  std::vector<SDL_GameController*> controllers_;
  PadMappings padMappings_;  // the player's gamepad mappings, added as each pad is plugged in
  SdlBindings bindings_;

  // Pacing: in step with the wall clock, counted from wallOrigin_.
  WallClock::time_point wallOrigin_;
  WallPacer pacer_;
  int64_t lastPumpUs_ = -1'000'000;
  int keysDelivered_ = 0;
  int speed_ = 1;
  int64_t pacedBaseUs_ = 0;
  int64_t speedWallBaseUs_ = 0;
  size_t nextShot_ = 0;  // the next of settings_.shotsAt

  // Presenting: at most once per display refresh; without vsync as soon as the frame changed,
  // with vsync just before the coming refresh (then the newest frame goes out with no time
  // lost).
  int64_t refreshUs_ = 16667;
  int64_t lastPresentUs_ = -1'000'000;
  int64_t lastLookUs_ = -1'000'000;     // when the screen was last compared with the window
  int64_t refreshAnchorUs_ = 0;         // one display refresh, as counted here
  int64_t lastRefreshUs_ = -1'000'000;  // the refresh the last frame went out for
  bool presentWaited_ = false;          // the last present waited for the refresh
  std::FILE* presentLog_ = nullptr;  // ZOKS_PRESENT_LOG: each present's wall times, for benchmarks
  int loggedDrawnW_ = 0, loggedDrawnH_ = 0;  // the drawable's size as the log last gave it

  // What the window shows now, so a frame that would look the same is not drawn again.
  ShownScreen shown_;
  Overlays overlays_;  // what the window shows over the game: PAUSED, a badge, a notice
  std::string notice_;
  int64_t noticeUntilUs_ = 0;
  int64_t noticeUs_ = 0;      // how long a notice stays
  bool noticeShown_ = false;  // the frame last shown has the notice
  std::string badgeShown_;    // the badge of the frame last shown (DEMO, REPLAY), or none
  Frame frame_;               // what is handed to the window

  // Window state.
  bool focusLost_ = false;
  bool pausedByKey_ = false;  // the pause key: until any key or button
  // While the game takes typed text (the start-up question, a name) the keys of the main block
  // are read from the text the layout gives; a key pressed waits here for its text, with the
  // pair it gives if no text the PC knows comes.
  bool textInput_ = false;
  bool awaitingText_ = false;
  std::optional<KeyPress> untypedKey_;
  bool minimized_ = false;
  bool quitAsked_ = false;
  bool quitThrown_ = false;
  bool exposed_ = false;  // the window needs drawing again (uncovered, resized)
  SDL_Rect windowed_{};   // the window's last place and size when it was not full screen
  // The remembered place the window's inside was put back to, watched over the first moments
  // of the run: a window manager puts its frame there, the inside lower by the frame's title.
  std::optional<SDL_Point> placeToKeep_;
  int64_t keepPlaceUntilUs_ = 0;

  // A held button of an action that repeats (the d-pad's, by default) repeats like a held key.
  std::optional<uint8_t> heldButton_;
  KeyPress heldKey_;
  int64_t nextRepeatUs_ = 0;
};

}  // namespace zoks
