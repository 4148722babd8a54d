// The simulated PC shared by the headless and the SDL machines: its memory, its timing model and
// its keyboard, clock, random and speaker services.
#include "platform/Pc.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace zoks {

namespace {
// A volatile sig_atomic_t is a type the language lets a signal handler write. It goes from 0 to 1
// and is not set back.
volatile std::sig_atomic_t gQuitSignal = 0;
}  // namespace

void RequestQuitFromSignal() {
  gQuitSignal = 1;
}

bool QuitSignalled() {
  return gQuitSignal != 0;
}

namespace {
// When the queue is full the new key is lost, and those already waiting stay; PushKey and Due both
// keep to this.
constexpr size_t kKeyQueueCapacity = 15;
}

Pc::Pc() {
  DefaultVgaPalette(palette_);
  text_.fill(' ');
}

void DefaultVgaPalette(std::array<uint8_t, 768>& palette) {
  // The sixteen text colours, a grey ramp, then a hue wheel: close enough to the VGA's own
  // default set for the moment it is visible, with colour 0 black.
  static constexpr uint8_t kText[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                           {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                           {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                           {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  for (int i = 0; i < 256; ++i) {
    uint8_t r, g, b;
    if (i < 16) {
      r = kText[i][0];
      g = kText[i][1];
      b = kText[i][2];
    } else if (i < 32) {
      // Sixteen greys from 0 to 63, with the division rounding down: colour 20 gets 4 * 63 / 15 =
      // 16.
      r = g = b = static_cast<uint8_t>((i - 16) * 63 / 15);
    } else {
      // Each run of 24 colours goes once round the wheel, in six segments of four steps, and each
      // later run is 6 levels darker, from 63 down to 9. Colour 38 has h = 6, v = 63, up = 31 and
      // seg = 1, which gives (32, 63, 0).
      const int h = (i - 32) % 24;
      const int v = 63 - ((i - 32) / 24) * 6;
      const int up = v * (h % 4) / 4;
      const int seg = h / 4;
      const int rgb[6][3] = {{v, up, 0},     {v - up, v, 0}, {0, v, up},
                             {0, v - up, v}, {up, 0, v},     {v, 0, v - up}};
      r = static_cast<uint8_t>(std::max(0, rgb[seg][0]));
      g = static_cast<uint8_t>(std::max(0, rgb[seg][1]));
      b = static_cast<uint8_t>(std::max(0, rgb[seg][2]));
    }
    palette[i * 3] = r;
    palette[i * 3 + 1] = g;
    palette[i * 3 + 2] = b;
  }
}

// --- Display ----------------------------------------------------------------------------------

void Pc::SetGraphicsMode() {
  mode_ = DisplayMode::Graphics;
  DefaultVgaPalette(palette_);
  video_.fill(0);
  paletteWrite_ = paletteRead_ = 0;
}

void Pc::SetTextMode() {
  mode_ = DisplayMode::Text;
  ClearText();
}

// The position counts levels, three to a colour, so this points at the colour's red.
void Pc::SetPaletteWriteIndex(uint8_t index) {
  paletteWrite_ = index * 3;
}

void Pc::WritePaletteData(uint8_t level) {
  // A level has six bits, as in the VGA; the upper two are dropped.
  palette_[static_cast<size_t>(paletteWrite_)] = level & 63;
  // Three writes fill one colour and lead on to the next, so a whole palette can be sent after
  // setting the index once. After colour 255's blue it starts again at colour 0. Reading keeps a
  // position of its own.
  paletteWrite_ = (paletteWrite_ + 1) % 768;
}

void Pc::SetPaletteReadIndex(uint8_t index) {
  paletteRead_ = index * 3;
}

uint8_t Pc::ReadPaletteData() {
  const uint8_t level = palette_[static_cast<size_t>(paletteRead_)];
  paletteRead_ = (paletteRead_ + 1) % 768;
  return level;
}

uint8_t Pc::DisplayStatus() {
  // The reading is paid for before the moment is looked at, so a loop that polls the status moves
  // time on and reaches the retrace, which is the last kRetraceUs of each frame.
  Spend(kStatusReadCostUs);
  const int64_t inFrame = GameNow() % kFrameUs;
  if (inFrame >= kFrameUs - kRetraceUs) return kStatusBlanked | kStatusRetrace;
  return 0;
}

void Pc::WaitForBlanking() {
  if (DisplayStatus() & kStatusBlanked) return;
  // Readings from here on land 2 us apart; the first one inside the retrace ends the loop.
  const int64_t inFrame = GameNow() % kFrameUs;
  // This is above zero, because the reading just taken found the beam outside the retrace and no
  // time has passed since.
  const int64_t toRetrace = kFrameUs - kRetraceUs - inFrame;
  // Rounded up to whole readings, so the time spent is what a polling loop would have used: with 5
  // us to go, three readings take 6 us.
  const int64_t readings = (toRetrace + kStatusReadCostUs - 1) / kStatusReadCostUs;
  Spend(readings * kStatusReadCostUs);
}

void Pc::VideoWrites(int64_t bytes) {
  if (bytes <= 0) return;
  // The fraction of a microsecond left over is carried to the next call, so many small writes cost
  // as much as one large one. If a byte cost 0.3 us, four single writes would spend nothing three
  // times, then 1 us, and keep 0.2.
  const double us = static_cast<double>(bytes) * videoByteCostUs_ + videoRemainderUs_;
  const auto whole = static_cast<int64_t>(us);
  videoRemainderUs_ = us - static_cast<double>(whole);
  if (whole > 0) Spend(whole);
}

// --- Text screen ------------------------------------------------------------------------------

void Pc::ClearText() {
  text_.fill(' ');
  cursorRow_ = cursorColumn_ = 0;
}

void Pc::LocateText(int row, int column) {
  // Callers count rows and columns from 1, the stored cursor from 0; positions off the screen are
  // moved to its nearest edge.
  cursorRow_ = std::clamp(row - 1, 0, kTextRows - 1);
  cursorColumn_ = std::clamp(column - 1, 0, kTextColumns - 1);
}

void Pc::PrintText(std::string_view text) {
  for (const char ch : text) {
    if (ch == '\n') {
      cursorColumn_ = 0;
      cursorRow_ = std::min(cursorRow_ + 1, kTextRows - 1);
      continue;
    }
    text_[static_cast<size_t>(cursorRow_ * kTextColumns + cursorColumn_)] =
        static_cast<uint8_t>(ch);
    // A full row continues on the next one. The screen does not scroll: on the bottom row the
    // cursor returns to column 0 and later text overwrites that row.
    if (++cursorColumn_ == kTextColumns) {
      cursorColumn_ = 0;
      if (cursorRow_ < kTextRows - 1) ++cursorRow_;
    }
  }
}

std::string Pc::ReadLine() {
  std::string line;
  const int startRow = cursorRow_;
  const int startColumn = cursorColumn_;
  for (;;) {
    const std::string k = PollKey();
    // An empty poll still spends time, so this loop lets simulated time run until a key arrives.
    if (k.empty()) continue;
    const auto ch = static_cast<uint8_t>(k[0]);
    if (ch == pckey::kEnter.character) return line;
    if (ch == pckey::kBackspace.character) {
      if (!line.empty()) {
        line.pop_back();
        const int pos = startColumn + static_cast<int>(line.size());
        // Backspace works from the line's starting place and its new length, blanking the cell of
        // the removed character and putting the cursor back on it.
        if (pos < kTextColumns) text_[static_cast<size_t>(startRow * kTextColumns + pos)] = ' ';
        cursorRow_ = startRow;
        cursorColumn_ = std::min(pos, kTextColumns - 1);
      }
      continue;
    }
    // Keys without a character begin with a 0 byte and are ignored here with the other control
    // codes. Input stops one cell short of the row's end, so the echo does not wrap and Backspace
    // can rely on startRow.
    if (ch < 32 || startColumn + static_cast<int>(line.size()) >= kTextColumns - 1) continue;
    line.push_back(static_cast<char>(ch));
    PrintText(std::string_view(k.data(), 1));
  }
}

// --- Keyboard ---------------------------------------------------------------------------------

void Pc::PushKey(KeyPress key) {
  // While a script plays, the player's keys do not reach the queue; they can only end the script.
  if (scriptPlaying_) {
    PlayerActed();
    return;
  }
  if (keepingKeyLog_) {
    // A key that cannot be written in a key script is kept from the game as well while a log is
    // kept, so the log and the game see the same keys.
    if (KeyScriptName(key).empty()) return;
    // A key the full queue drops is no key of the game's either.
    if (keys_.size() < kKeyQueueCapacity) keyLog_.push_back({GameNow(), key});
  }
  if (keys_.size() < kKeyQueueCapacity) keys_.push_back(key);
}

void Pc::PlayerActed() {
  // Only the first action counts, and only if the script was started with playerEnds.
  // scriptPlaying_ stays true here, so PushKey goes on refusing keys until StopScript.
  if (scriptPlaying_ && scriptPlayerEnds_ && !scriptInterrupted_) {
    scriptInterrupted_ = true;
    script_.clear();
    nextScriptKey_ = 0;
    UpdateScriptDue();
    UpdateDue();  // the next platform call ends the script
  }
}

// --- Input sources ----------------------------------------------------------------------------

void Pc::PlayScript(std::vector<ScriptedKey> keys, bool playerEnds) {
  // The keys must be in order of atUs, because Due looks only at the next one. A script already
  // playing is replaced, but keys it has queued stay.
  script_ = std::move(keys);
  nextScriptKey_ = 0;
  scriptPlaying_ = true;
  scriptPlayerEnds_ = playerEnds;
  scriptInterrupted_ = false;
  UpdateScriptDue();
}

void Pc::StopScript() {
  script_.clear();
  nextScriptKey_ = 0;
  // Unlike PlayerActed, this lets PushKey take the player's keys again.
  scriptPlaying_ = false;
  scriptInterrupted_ = false;
  UpdateScriptDue();
}

// Call this after any change to the script, its position or the timeline shift, or scriptDueUs_
// goes stale. With a shift of 500, a key for game time 2000 is due at simulated time 1500; with no
// key left, INT64_MAX puts the moment out of reach.
void Pc::UpdateScriptDue() {
  // The script's moments are the game's; the schedule runs on simulated time.
  scriptDueUs_ =
      nextScriptKey_ < script_.size() ? script_[nextScriptKey_].atUs - timelineShiftUs_ : INT64_MAX;
  UpdateDue();
}

void Pc::Due() {
  if (nextScriptKey_ < script_.size()) {
    // All keys whose moment has come are delivered at once, so a long step skips none. The index
    // moves on even when the queue is full, and that key is lost.
    while (nextScriptKey_ < script_.size() && script_[nextScriptKey_].atUs <= GameNow()) {
      if (keys_.size() < kKeyQueueCapacity) keys_.push_back(script_[nextScriptKey_].key);
      ++nextScriptKey_;
    }
    UpdateScriptDue();
  }
  if (nowUs_ >= idleDueUs_) Idle();
}

// --- Timelines --------------------------------------------------------------------------------

Timeline Pc::CurrentTimeline() const {
  return {GameNow(), startSeconds_, delayRemainderUs_, videoRemainderUs_, random_};
}

void Pc::EnterTimeline(const Timeline& t) {
  // Game time jumps to the timeline's moment while nowUs_ runs on untouched: at nowUs_ 1000,
  // entering a moment of 400 sets the shift to -600.
  timelineShiftUs_ = t.nowUs - nowUs_;
  startSeconds_ = t.startSeconds;
  delayRemainderUs_ = t.delayRemainderUs;
  videoRemainderUs_ = t.videoRemainderUs;
  random_ = t.random;
  UpdateScriptDue();
}

void Pc::RestoreTimeline(const SavedTimeline& before) {
  // The old shift comes back, not the old moment, so the simulated time spent in the other
  // timeline counts as passed in this one.
  timelineShiftUs_ = before.shiftUs;
  startSeconds_ = before.timeline.startSeconds;
  delayRemainderUs_ = before.timeline.delayRemainderUs;
  videoRemainderUs_ = before.timeline.videoRemainderUs;
  random_ = before.timeline.random;
  UpdateScriptDue();
}

std::string TimelineText(const Timeline& t) {
  char text[160];
  // %a writes a double in hexadecimal without rounding, so ParseTimeline gets back the very same
  // values and a run continued from the text keeps its timing.
  std::snprintf(text, sizeof text, "%lld %a %a %a %016llx", static_cast<long long>(t.nowUs),
                t.startSeconds, t.delayRemainderUs, t.videoRemainderUs,
                static_cast<unsigned long long>(t.random));
  return text;
}

// `t` is written only once every check has passed, so a refused text leaves it as it was. The
// fractions are tested as !(x >= 0) because that also refuses NaN.
bool ParseTimeline(std::string_view text, Timeline& t) {
  const std::string copy(text);
  long long now = 0;
  double start = 0, delay = 0, video = 0;
  unsigned long long random = 0;
  int used = 0;
  // %n stores how many characters were read and is not among the five counted fields; comparing it
  // with the length refuses text after the last field.
  if (std::sscanf(copy.c_str(), "%lld %la %la %la %llx%n", &now, &start, &delay, &video, &random,
                  &used) != 5 ||
      static_cast<size_t>(used) != copy.size())
    return false;
  // A timeline no run could have: before switch-on, or fractions that are no fractions.
  if (now < 0 || !std::isfinite(start) || start < 0 || start > 86400 || !(delay >= 0) ||
      delay >= 1 || !(video >= 0) || video >= 1)
    return false;
  t = {now, start, delay, video, random};
  return true;
}

std::string Pc::PollKey() {
  // Time is spent whether or not a key is waiting, which is what moves the waiting loops of
  // ReadLine and WaitKeyChar forward.
  Spend(kKeyPollCostUs);
  if (keys_.empty()) return {};
  const KeyPress key = keys_.front();
  keys_.erase(keys_.begin());
  return PollText(key);
}

uint8_t Pc::WaitKeyChar() {
  for (;;) {
    const std::string k = PollKey();
    // A key without a character gives its 0 and nothing more: its scan code is dropped, so an
    // arrow or a function key never acts as a letter on the help pages.
    if (!k.empty()) return static_cast<uint8_t>(k[0]);
  }
}

// --- Clock ------------------------------------------------------------------------------------

double Pc::Clock() {
  Spend(kClockReadCostUs);
  // The clock moves in whole ticks, so two readings within one tick are equal. Start and elapsed
  // time are rounded down separately, so the first step comes a full tick after game time 0,
  // whatever fraction of a tick startSeconds_ holds.
  const double startTicks = std::floor(startSeconds_ * kTicksPerSecond);
  const double ticks =
      startTicks + std::floor(static_cast<double>(GameNow()) * kTicksPerSecond / 1e6);
  return ticks / kTicksPerSecond;
}

void Pc::DelayLoop(int64_t turns) {
  if (turns <= 0) return;
  // The fraction is carried over as in VideoWrites, but in a remainder of its own, and both belong
  // to the timeline.
  const double us = static_cast<double>(turns) * kDelayTurnCostUs + delayRemainderUs_;
  const auto whole = static_cast<int64_t>(us);
  delayRemainderUs_ = us - static_cast<double>(whole);
  Spend(whole);
}

// --- Random numbers ---------------------------------------------------------------------------

void Pc::Randomize(double seed) {
  uint64_t bits = 0;
  // A fixed seed overrides the caller's, so each call then restarts the same sequence.
  if (fixedSeed_) {
    bits = *fixedSeed_;
  } else {
    static_assert(sizeof(double) == sizeof(uint64_t));
    // The double's bits are copied, not its value converted, so seeds that differ only in their
    // fraction still give different states.
    std::memcpy(&bits, &seed, sizeof bits);
  }
  random_ = bits ^ 0x9E3779B97F4A7C15ULL;
}

double Pc::Random() {
  // splitmix64: small, fast, and the same sequence on every host.
  uint64_t z = (random_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  // The top 53 bits, as many as a double holds exactly, are scaled by 2^-53: the result runs from
  // 0 up to but not including 1, and 2^52 gives 0.5.
  return static_cast<double>(z >> 11) * 0x1.0p-53;
}

// --- Speaker ----------------------------------------------------------------------------------

void Pc::PlayTone(int frequencyHz, double ticks) {
  // Sounds are placed by nowUs_, not game time, so entering another timeline does not move them.
  speaker_.Tone(nowUs_, frequencyHz, ticks);
}

void Pc::PlayMusic(std::string_view commands) {
  // If the moment returned is not later than now, the loop below does not run. Otherwise it waits
  // in steps of at most 1000 us and stops exactly on time: 2500 us pass as 1000, 1000 and 500.
  const int64_t until = speaker_.Music(nowUs_, commands);
  // Foreground music holds the program until its last note has been played.
  while (nowUs_ < until) Spend(std::min<int64_t>(until - nowUs_, 1000));
}

}  // namespace zoks
