// Palette fades: the fade-in paced by the display's vertical retrace, and the fade-out paced by
// a fixed delay loop, as the game puts each picture screen up behind a dark palette.
#include "gfx/Fade.h"

#include <algorithm>
#include <numeric>
#include <optional>

#include "gfx/ImageList.h"

namespace zoks {

namespace {

// Colours 1 to 190 carry the pictures; the fade-out ends once they are black, whatever is left
// of the brighter colours above them.
constexpr size_t kFadeOutTestLevels = 570;
// The pause after each fade-out pass: turns of an empty counting loop.
constexpr int64_t kFadeOutPauseTurns = 10000;

unsigned SumLevels(std::span<const uint8_t> levels) {
  return std::accumulate(levels.begin(), levels.end(), 0u);
}

// Waits, unless the display is blanked already, until the vertical retrace begins, so that a
// colour is never changed while the display is drawing visible lines.
void WaitForBlanking(Pc& pc) {
  pc.WaitForBlanking();
}

}  // namespace

// The walk stays inside the list whatever its bytes say.
std::optional<std::span<const uint8_t, kFadeLevels>> TargetPalette(int n,
                                                                   std::span<const uint8_t> list) {
  if (n <= 0) return std::nullopt;
  size_t at = 0;
  for (int i = 0; i < n; ++i) {
    if (at + kImageHeaderBytes > list.size() || TagAt(list, at, kEndMarker)) return std::nullopt;
    const size_t width = list[at] | (list[at + 1] << 8);
    const size_t height = list[at + 2] | (list[at + 3] << 8);
    at += kImageHeaderBytes + width * height;
    if (TagAt(list, at, kPaletteTag)) at += kPaletteChunkBytes;
  }
  // Only a chunk that ends exactly here belongs to image n.
  if (at < kPaletteChunkBytes || at > list.size()) return std::nullopt;
  const size_t tag = at - kPaletteChunkBytes;
  if (!TagAt(list, tag, kPaletteTag)) return std::nullopt;
  return list.subspan(tag + 4).first<kFadeLevels>();
}

void FadeInPalette(Pc& pc, int n, std::span<const uint8_t> list) {
  FadeInPalette(pc, n, list, {});
}

void FadeInPalette(Pc& pc, int n, std::span<const uint8_t> list, const FadePassWatcher& watch) {
  const auto found = TargetPalette(n, list);
  if (!found) return;
  // The DAC holds 6 bits: a level above 63 in a damaged file counts with its low 6 bits, as the
  // hardware would show it, so the fade ends with the colours the DAC ends with, in at most 63
  // passes.
  std::array<uint8_t, kFadeLevels> goal{};
  for (size_t c = 0; c < kFadeLevels; ++c) goal[c] = (*found)[c] & 63;
  const unsigned targetSum = SumLevels(goal);
  std::array<uint8_t, kFadeLevels> written{};
  // No written level exceeds its target, so the sums agree exactly when every level is there:
  // the number of passes is the largest target level (at least one).
  for (int step = 1;; ++step) {
    pc.SetPaletteWriteIndex(1);
    for (size_t colour = 0; colour < kFadeLevels; colour += 3) {
      WaitForBlanking(pc);
      for (size_t c = colour; c < colour + 3; ++c) {
        written[c] = static_cast<uint8_t>(std::min<int>(step, goal[c]));
        pc.WritePaletteData(written[c]);
      }
    }
    if (watch) watch(step, written);
    if (SumLevels(written) == targetSum) return;
  }
}

void FadeOutPalette(Pc& pc) {
  FadeOutPalette(pc, {});
}

void FadeOutPalette(Pc& pc, const FadePassWatcher& watch) {
  std::array<uint8_t, kFadeLevels> levels{};
  pc.SetPaletteReadIndex(1);
  for (uint8_t& level : levels) level = pc.ReadPaletteData();
  for (int pass = 1;; ++pass) {
    pc.SetPaletteWriteIndex(1);
    for (uint8_t& level : levels) {
      if (level > 0) --level;
      pc.WritePaletteData(level);
    }
    pc.DelayLoop(kFadeOutPauseTurns);
    if (watch) watch(pass, levels);
    if (SumLevels(std::span(levels).first(kFadeOutTestLevels)) == 0) return;
  }
}

}  // namespace zoks
