// Fuzzes the unpacking of run-length packed image lists through the game's own pairs of buffers,
// then walks and draws whatever list came out.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "game/State.h"
#include "gfx/AssetFile.h"
#include "gfx/ImageList.h"
#include "gfx/Screen.h"
#include "platform/headless/HeadlessPc.h"

namespace {

using namespace zoks;

// Where the game unpacks each packed file: the zoks, the panel, the well frame, the score board.
struct Pair {
  size_t packed;
  size_t list;
};
constexpr Pair kPairs[] = {
    {capacity::kWellBuffer, capacity::kPieceList},
    {capacity::kPanelPacked, capacity::kPanelList},
    {capacity::kBoxPacked, capacity::kWellBuffer},
    {capacity::kScoreBoardPacked, capacity::kPictureBuffer},
};

// The packed format read straight from its rules, with no limit on the output.
std::vector<uint8_t> Reference(const std::vector<uint8_t>& packed) {
  std::vector<uint8_t> out;
  size_t in = 0;
  for (int step = 0; step < 65000 && in < packed.size(); ++step) {
    if (in + 3 <= packed.size() && packed[in] == 'E' && packed[in + 1] == 'O' &&
        packed[in + 2] == 'F')
      break;
    const uint8_t b = packed[in++];
    if (b < 0xC0) {
      out.push_back(b);
    } else if (in < packed.size()) {
      out.insert(out.end(), b & 0x3F, packed[in++]);
    }
  }
  return out;
}

struct Machine {
  Machine() {
    InitRowTable(screen, pc);
    SetGraphicsMode(screen, pc);
  }
  HeadlessPc pc;
  Screen screen;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Machine* m = new Machine;
  if (size < 1) return 0;
  const Pair pair = kPairs[data[0] % std::size(kPairs)];
  ++data;
  --size;

  // The file as LoadAssetFile leaves it: its start, "*EOF", zeros behind.
  std::vector<uint8_t> packed(pair.packed);
  const size_t kept = std::min(size, packed.size() - 4);
  if (kept > 0) std::memcpy(packed.data(), data, kept);
  std::memcpy(packed.data() + kept, "*EOF", 4);

  std::vector<uint8_t> list(pair.list, 0xA5);
  const size_t unpacked = UnpackImageList(packed, list);
  CHECK(unpacked + 4 <= list.size());
  CHECK(std::memcmp(list.data() + unpacked, "*EOF", 4) == 0);
  // What fits is exactly the start of what the format says.
  const std::vector<uint8_t> expected = Reference(packed);
  CHECK(unpacked <= expected.size());
  CHECK(unpacked == std::min(expected.size(), list.size() - 4));
  CHECK(std::equal(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(unpacked),
                   expected.begin()));

  // The game's uses of such a list: the first images drawn in every way. (Fades of any list
  // are the images target's work.)
  const ByteView view(list.data(), list.size());
  ClearScreen(m->screen);
  for (int n = 1; n <= 6; ++n) {
    const std::optional<ImageView> image = FindImage(n, view);
    if (!image) break;
    CHECK(image->pixelOffset + static_cast<size_t>(image->width) * image->height <= list.size());
    DrawImage(m->screen, n, 146, 12, view);
    XorImage(m->screen, n, 0, 150, view);
    DrawImageTransparent(m->screen, n, 1, 0, view);
    RevealImage(m->screen, n, 70, 10, view);
  }
  return 0;
}
