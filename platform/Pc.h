// The simulated PC every screen of the game runs on: video memory, palette, display status,
// keyboard queue, clock, random numbers, speaker and the 80 x 25 text screen.
//
// Game code sees only this class. Each call costs a fixed amount of simulated time, so the game's
// busy-waiting loops and pass-counted fall speed behave the same on every host. Every face of the
// PC (the headless one for tests and scripted runs, the window, the web page) derives from it and
// hooks into `Idle`, which is called whenever simulated time has moved on (or, for a PC that says
// when it next has something to do, once that moment has come).
#pragma once

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/KeyScript.h"
#include "platform/Keys.h"
#include "platform/Speaker.h"

namespace zoks {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kScreenBytes = kScreenWidth * kScreenHeight;
inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;

// Simulated costs of platform calls, in microseconds.
inline constexpr int64_t kKeyPollCostUs = 40;
inline constexpr int64_t kClockReadCostUs = 2000;
inline constexpr int64_t kStatusReadCostUs = 2;
// One turn of an empty delay loop costs half a microsecond.
inline constexpr double kDelayTurnCostUs = 0.5;
// A byte written to video memory costs a quarter of a microsecond (4 MB/s, a VGA card on the
// PC's bus): a whole screen takes 16 ms, and the score board's rising copy (3.2 MB) 0.8 s.
inline constexpr double kVideoByteCostUs = 0.25;

// The PC's clock ticks 18.2065 times a second.
inline constexpr double kTicksPerSecond = 18.2065;
// The display refreshes 70 times a second; the last part of each frame is the vertical retrace.
// It lasts as long as a palette fade-in takes to write its 255 colours, a status reading each,
// so a fade-in writes one pass per retrace and rises one level per refresh.
inline constexpr int64_t kFrameUs = 14286;
inline constexpr int64_t kRetraceUs = 255 * kStatusReadCostUs;

// Display status bits, as the VGA input status register reports them.
inline constexpr uint8_t kStatusBlanked = 0x01;
inline constexpr uint8_t kStatusRetrace = 0x08;

// Thrown by a platform call when the run must stop: the window was closed, Ctrl+C, SIGTERM or
// SIGHUP arrived. The top level saves the score table and exits with the save's status: 0, or 1
// when the table could not be saved.
struct QuitRequest {};

// Asks the next platform call of whichever PC runs to end the run (Ctrl+C, SIGTERM, SIGHUP). Safe
// in a signal handler.
void RequestQuitFromSignal();
// Whether a signal has asked the run to end.
bool QuitSignalled();

// Thrown by the headless PC when its --until time is reached: the machine is "switched off",
// nothing is saved.
struct PowerOff {};

// What the game sees of time and chance at one moment: the simulated time it counts from, the
// time of day the PC was switched on, the fractions of a microsecond that delay loops and video
// writes have left over, and the random generator. A game begun from the same timeline, with the
// same keys at the same moments, plays the same, call for call.
struct Timeline {
  int64_t nowUs = 0;
  double startSeconds = 0;
  double delayRemainderUs = 0;
  double videoRemainderUs = 0;
  uint64_t random = 0;
};
// As a note of a recording writes it, exactly ("1234567 43200 0x1p-1 0x0p+0 9e3779b97f4a7c15"),
// and read back; false for a text that is not one.
std::string TimelineText(const Timeline& t);
bool ParseTimeline(std::string_view text, Timeline& t);

enum class DisplayMode { Text, Graphics };

class Pc {
 public:
  Pc();
  virtual ~Pc() = default;
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;

  // --- Display -------------------------------------------------------------------------------
  // Video memory: 64,000 bytes, row-major, one palette index per pixel.
  uint8_t* VideoMemory() { return video_.data(); }
  const uint8_t* VideoMemory() const { return video_.data(); }

  // Switches to the 320 x 200 256-colour screen with the default palette (colour 0 black) and
  // clears video memory.
  void SetGraphicsMode();
  // Switches to the blank 80 x 25 text screen with the cursor at the top left.
  void SetTextMode();
  DisplayMode Mode() const { return mode_; }

  // The palette works like the VGA DAC: set an index, then move red, green, blue levels (6-bit)
  // one after another; the index advances by itself after each blue.
  void SetPaletteWriteIndex(uint8_t index);
  void WritePaletteData(uint8_t level);
  void SetPaletteReadIndex(uint8_t index);
  uint8_t ReadPaletteData();
  // The whole palette as 256 x (r, g, b) 6-bit levels, for showing and screenshots.
  const std::array<uint8_t, 768>& Palette() const { return palette_; }

  // Display status: bit 0 blanked, bit 3 vertical retrace. Follows simulated time at 70 Hz.
  uint8_t DisplayStatus();
  // Reads the display status until the display is blanked, exactly as a loop of DisplayStatus
  // would (the same readings, 2 us each, the same moment at the end), but spends the time of all
  // the readings at once: nothing can change between them, and a fade waits for a retrace
  // thousands of readings long on every pass.
  void WaitForBlanking();
  // Lets the time pass that writing this many bytes into video memory takes. The drawing
  // operations call it after each piece they draw, so a long copy is seen as it happens.
  void VideoWrites(int64_t bytes);
  // The cost of one byte, kVideoByteCostUs unless a test compares the game without it.
  void SetVideoByteCost(double us) { videoByteCostUs_ = us; }

  // --- Text screen ---------------------------------------------------------------------------
  void ClearText();
  // Row and column counted from 1, as the game counts them.
  void LocateText(int row, int column);
  void PrintText(std::string_view text);
  // Reads one line of input with echo and backspace, ended by Enter. Waits for keys.
  std::string ReadLine();
  // The 80 x 25 character cells, for showing and screenshots.
  const std::array<uint8_t, kTextColumns * kTextRows>& TextCells() const { return text_; }
  int TextCursorRow() const { return cursorRow_; }
  int TextCursorColumn() const { return cursorColumn_; }

  // --- Keyboard ------------------------------------------------------------------------------
  // Takes the oldest waiting key and empties the queue, as one step, and turns NumLock on.
  // One keyboard polling pass.
  // (Here in the header: the play loop makes one of these every pass.)
  std::optional<KeyPress> TakeOldestKeyAndEmpty() {
    Spend(kKeyPollCostUs);
    numLock_ = true;
    // A demo the player ended is given up: Esc to the play loop, whenever it looks.
    if (keys_.empty())
      return scriptInterrupted_ ? std::optional<KeyPress>(pckey::kEsc) : std::nullopt;
    const KeyPress oldest = keys_.front();
    keys_.clear();
    return oldest;
  }
  // Non-blocking poll: "" when nothing waits, one character, or "\0" + scan code.
  std::string PollKey();
  // Waits for a key and gives its character (0 for keys without one).
  uint8_t WaitKeyChar();
  bool NumLock() const { return numLock_; }
  // The keyboard side of a PC switches NumLock when the player presses the key; the game's
  // keyboard reader turns it back on at every read.
  void SetNumLock(bool on) { numLock_ = on; }
  // Called by the keyboard side of a PC (script, SDL events). A key beyond the 15 waiting ones
  // is dropped, as the PC's keyboard buffer does. While a key script plays (PlayScript) the
  // player's keys are not queued: they end a script the player may end, and are dropped otherwise.
  void PushKey(KeyPress key);
  // A click, a touch or a button that is no key: it ends a script the player may end.
  void PlayerActed();
  // Empties the queue at no cost (the keys a demo left, or the key that ended it).
  void DropWaitingKeys() { keys_.clear(); }

  // --- Input sources -------------------------------------------------------------------------
  // The keyboard becomes the script: each of its keys enters the queue at the first platform
  // call at which the game's time (GameNow) has reached its moment. With `playerEnds`, any key,
  // button, click or touch of the player ends it: the key is not given to the game, the script's
  // keys stop and the play loop's keyboard reading (TakeOldestKeyAndEmpty) gives Esc until the
  // script is stopped (a demo's game ends at once: Esc gives the game up). Meanwhile the PC
  // hurries: a face shows nothing and rests not, so the end takes no time the player would see.
  void PlayScript(std::vector<ScriptedKey> keys, bool playerEnds);
  // Whether the player has ended the script; it is then hurried to its end.
  bool Hurrying() const { return scriptInterrupted_; }
  // The player's keyboard again.
  void StopScript();
  bool PlayingScript() const { return scriptPlaying_; }
  // Keys of the script still to come.
  size_t ScriptKeysLeft() const { return script_.size() - nextScriptKey_; }

  // --- The player's keys, for a recording of each game ---------------------------------------
  // While on, every key of the player's that enters the queue (none of a script's) is kept with
  // its moment on the game's timeline (GameNow), so that a game can be kept as a recording. A
  // key no key script can name is then not given to the game at all: the recording replays the
  // game the player saw.
  void KeepKeyLog(bool on) {
    keepingKeyLog_ = on;
    keyLog_.clear();
  }
  bool KeepingKeyLog() const { return keepingKeyLog_; }
  const std::vector<ScriptedKey>& KeyLog() const { return keyLog_; }
  void ClearKeyLog() { keyLog_.clear(); }

  // --- Notes ---------------------------------------------------------------------------------
  // The game tells the PC what a recording of the run should keep ("game": where and how a
  // game began). A PC that records writes it down; the others ignore it. Costs nothing.
  virtual void Note(std::string_view name, std::string_view value) {
    (void)name;
    (void)value;
  }
  // Whether anyone can see the game: false while its window is minimized or its page hidden.
  virtual bool Seen() const { return true; }
  int KeysWaiting() const { return static_cast<int>(keys_.size()); }
  // Whether the game takes typed text now (the score board's name): in the window, the keys that
  // type a name's characters then type them, even where the player bound them to an action.
  // Changes nothing the game reads otherwise.
  void SetTypingText(bool on) { typingText_ = on; }
  bool TypingText() const { return typingText_; }

  // --- Clock ---------------------------------------------------------------------------------
  // Seconds since midnight in steps of 1/18.2065 s. Never runs backwards and never restarts
  // during a run (past midnight it simply goes on beyond 86,400).
  double Clock();
  // Microseconds of simulated time since the PC was switched on; costs nothing. It only ever
  // moves on, whatever timeline the game sees.
  int64_t Now() const { return nowUs_; }
  // Simulated time as the game sees it: Now(), unless a replayed game sees the timeline of its
  // recording (EnterTimeline).
  int64_t GameNow() const { return nowUs_ + timelineShiftUs_; }

  // --- Timelines -----------------------------------------------------------------------------
  // What the game sees of time and chance now.
  Timeline CurrentTimeline() const;
  // From now on the game sees time and chance go on from `t`: its clock, the display's refresh,
  // the leftover fractions and the random numbers (a demo replays a recorded game this way).
  // Simulated time itself, the sound and the face's pacing go on as they were.
  void EnterTimeline(const Timeline& t);
  // Back to the timeline the game saw when `before` was taken, gone on since by the simulated
  // time that passed meanwhile; the random generator and the fractions as they were then.
  struct SavedTimeline {
    int64_t shiftUs;
    Timeline timeline;
  };
  SavedTimeline SaveTimeline() const { return {timelineShiftUs_, CurrentTimeline()}; }
  void RestoreTimeline(const SavedTimeline& before);
  // Turns of an empty counting loop.
  void DelayLoop(int64_t turns);

  // --- Random numbers ------------------------------------------------------------------------
  // Seeds the generator. When a fixed seed was chosen (--seed), that seed is used instead.
  void Randomize(double seed);
  // The next number in [0, 1).
  double Random();
  void FixSeed(uint64_t seed) { fixedSeed_ = seed; }

  // --- End -----------------------------------------------------------------------------------
  // What to do when the display goes away for good (its server is gone) and no platform call can
  // return to the game any more: the handler saves what must be kept and gives the exit status,
  // with which the program then ends at once. Without one the status is 1.
  void SetDisplayLostHandler(std::function<int()> handler) { displayLost_ = std::move(handler); }
  int DisplayLost() { return displayLost_ ? displayLost_() : 1; }
  // What to do when the program may be ended from outside at any moment, with no platform call
  // to come (a web page being closed or left): the handler saves what must be kept so far, and
  // the run goes on if it is not ended after all. Called between platform calls, never inside
  // one. Without one nothing is done.
  void SetLeavingHandler(std::function<void()> handler) { leaving_ = std::move(handler); }
  void Leaving() {
    if (leaving_) leaving_();
  }

  // --- The player's files --------------------------------------------------------------------
  // A PC whose player's files are copies of ones kept elsewhere, where other copies of the game
  // save too (a web page's, in memory, kept by the browser for every tab), brings its copies up
  // to date right before a save reads them, and keeps them again as soon as the save has
  // written them, with no platform call in between: the save then merges with everything saved
  // elsewhere and nothing saved elsewhere can come in between. Called between platform calls,
  // never inside one. The other PCs read and write the files themselves: nothing to do.
  virtual void RefreshFiles() {}
  virtual void KeepFiles() {}

  // --- Speaker -------------------------------------------------------------------------------
  void PlayTone(int frequencyHz, double ticks);
  void PlayMusic(std::string_view commands);
  Speaker& GetSpeaker() { return speaker_; }
  const Speaker& GetSpeaker() const { return speaker_; }

 protected:
  // Moves simulated time on and lets the derived PC catch up (deliver keys, show the screen).
  void Spend(int64_t us) {
    nowUs_ += us;
    if (nowUs_ >= dueUs_) Due();
  }
  // A PC that knows when it next has something to do (a key to type, a picture to take) is
  // called in Idle only from then on; by default it is called after every call.
  void SetIdleDue(int64_t atUs) {
    idleDueUs_ = atUs;
    UpdateDue();
  }
  // Called after simulated time moved on. May push keys or throw QuitRequest / PowerOff.
  virtual void Idle() {}
  // Sets the time of day at which the PC was switched on.
  void SetStartTime(double secondsSinceMidnight) { startSeconds_ = secondsSinceMidnight; }

 private:
  std::array<uint8_t, kScreenBytes> video_{};
  std::array<uint8_t, 768> palette_{};
  std::array<uint8_t, kTextColumns * kTextRows> text_{};
  DisplayMode mode_ = DisplayMode::Text;
  int paletteWrite_ = 0;  // byte position: index * 3 + component
  int paletteRead_ = 0;
  int cursorRow_ = 0;
  int cursorColumn_ = 0;
  std::vector<KeyPress> keys_;
  bool keepingKeyLog_ = false;
  std::vector<ScriptedKey> keyLog_;
  bool numLock_ = true;
  bool typingText_ = false;
  int64_t nowUs_ = 0;
  int64_t idleDueUs_ = 0;
  double delayRemainderUs_ = 0;
  double videoByteCostUs_ = kVideoByteCostUs;
  double videoRemainderUs_ = 0;
  double startSeconds_ = 0;
  int64_t timelineShiftUs_ = 0;  // GameNow() - Now()
  uint64_t random_ = 0x853c49e6748fea9bULL;
  // The key script that is the keyboard now, and the moment (in simulated time) its next key is
  // due; Due() runs at the earlier of that and the face's idle moment.
  std::vector<ScriptedKey> script_;
  size_t nextScriptKey_ = 0;
  bool scriptPlaying_ = false;
  bool scriptPlayerEnds_ = false;
  bool scriptInterrupted_ = false;
  int64_t scriptDueUs_ = INT64_MAX;
  int64_t dueUs_ = 0;
  void UpdateDue() { dueUs_ = scriptInterrupted_ ? 0 : std::min(idleDueUs_, scriptDueUs_); }
  void UpdateScriptDue();
  // The script's keys that are due, then the face's Idle if it is due; then the player's input
  // that ends the script, if it came.
  void Due();
  std::optional<uint64_t> fixedSeed_;
  Speaker speaker_;
  std::function<int()> displayLost_;
  std::function<void()> leaving_;
};

// Fills a palette with the VGA's default colours for the 256-colour mode (colour 0 black).
void DefaultVgaPalette(std::array<uint8_t, 768>& palette);

}  // namespace zoks
