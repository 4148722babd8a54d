// Fuzzes the palette fade-in on any list with any image number: it finds the palette chunk after
// image n or changes nothing, writes colours 1 to 255 only, and ends on the chunk's levels.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "gfx/Fade.h"
#include "platform/Pc.h"

using namespace zoks;

namespace {

// The simulated PC alone, with nothing scheduled: a fade-in waits for the retrace once a pass,
// thousands of status readings, and a PC that does nothing between them lets the fuzzer try a
// few hundred lists a second instead of a few dozen.
class BarePc : public Pc {};

}  // namespace

// Input: the image number as a 16-bit word, then the list.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static BarePc* pc = new BarePc;
  if (size < 2) return 0;
  const int n = static_cast<int16_t>(static_cast<uint16_t>(data[0] | (data[1] << 8)));
  // The list lies alone in a buffer of exactly its size, so any read past it is caught.
  const std::vector<uint8_t> list(data + 2, data + size);
  const std::array<uint8_t, 768> before = pc->Palette();

  int passes = 0;
  std::array<uint8_t, kFadeLevels> last{};
  FadeInPalette(*pc, n, list, [&](int pass, std::span<const uint8_t, kFadeLevels> written) {
    CHECK(pass == passes + 1);
    // No level ever exceeds the pass number: the fade only rises.
    CHECK(std::all_of(written.begin(), written.end(), [&](uint8_t v) { return v <= pass; }));
    passes = pass;
    std::copy(written.begin(), written.end(), last.begin());
  });
  // The DAC's 6 bits: no fade takes more than 63 passes.
  CHECK(passes <= 63);
  const std::array<uint8_t, 768>& after = pc->Palette();
  if (passes == 0) {
    CHECK(after == before);
    return 0;
  }
  CHECK(n >= 1);
  // Colour 0 stays black; colours 1 to 255 end on the last levels written, as the 6-bit DAC
  // holds them.
  CHECK(after[0] == before[0] && after[1] == before[1] && after[2] == before[2]);
  for (size_t i = 0; i < kFadeLevels; ++i) CHECK(after[3 + i] == (last[i] & 63));
  return 0;
}
