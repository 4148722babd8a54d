// Fuzzes the LZW picture decoder: any bytes as a loaded Pic*.pac, shown through the game's
// 64,782-byte picture buffer on the headless PC's screen.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "game/State.h"
#include "gfx/Picture.h"
#include "gfx/Screen.h"
#include "platform/headless/HeadlessPc.h"
#include "tests/LzwReference.h"

namespace {

using namespace zoks;

// The largest of the six packed-picture buffers the game allocates.
constexpr size_t kPackedCapacity = [] {
  size_t most = 0;
  for (size_t c : capacity::kPackedPicture) most = std::max(most, c);
  return most;
}();

struct Machine {
  Machine() {
    InitRowTable(screen, pc);
    SetGraphicsMode(screen, pc);
  }
  HeadlessPc pc;
  Screen screen;
  LzwDecoder decoder;  // kept from input to input, as the game keeps it from picture to picture
  std::vector<uint8_t> packed = std::vector<uint8_t>(kPackedCapacity);
  std::vector<uint8_t> picture = std::vector<uint8_t>(capacity::kPictureBuffer);
  std::vector<uint8_t> again = std::vector<uint8_t>(capacity::kPictureBuffer);
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Machine* m = new Machine;

  // The file as LoadAssetFile leaves it in its buffer: its start, then "*EOF"; the rest of the
  // buffer is whatever an earlier load left there.
  const size_t kept = std::min(size, m->packed.size() - 4);
  if (kept > 0) std::memcpy(m->packed.data(), data, kept);
  std::memcpy(m->packed.data() + kept, "*EOF", 4);

  const PictureResult shown =
      ShowPackedPicture(m->screen, m->pc, m->decoder, m->packed, m->picture);
  CHECK(shown.decodedBytes <= m->picture.size());
  CHECK(!shown.wellFormed || shown.decodedBytes >= kPictureBytes);
  // The screen holds the decoded pixels after the header, and black where nothing decoded.
  const size_t pixels = shown.decodedBytes > kPictureHeaderBytes
                            ? std::min<size_t>(shown.decodedBytes - kPictureHeaderBytes,
                                               static_cast<size_t>(kScreenBytes))
                            : 0;
  const uint8_t* video = m->pc.VideoMemory();
  CHECK(std::memcmp(video, m->picture.data() + kPictureHeaderBytes, pixels) == 0);
  CHECK(std::all_of(video + pixels, video + kScreenBytes, [](uint8_t v) { return v == 0; }));
  // Behind the fade-out, colours 1 to 190 are black.
  const auto& palette = m->pc.Palette();
  CHECK(std::all_of(palette.begin() + 3, palette.begin() + 3 * 191,
                    [](uint8_t v) { return v == 0; }));

  // What a picture decodes to never depends on the picture decoded before it.
  auto fresh = std::make_unique<LzwDecoder>();
  const PictureResult again = DecodePackedPicture(*fresh, m->packed, m->again);
  CHECK(again.decodedBytes == shown.decodedBytes && again.wellFormed == shown.wellFormed);
  CHECK(std::memcmp(m->again.data(), m->picture.data(), shown.decodedBytes) == 0);

  // The fast decoder stores exactly what the straightforward one does.
  const auto plain = lzwreference::Decode(m->packed, m->picture.size());
  CHECK(plain.wellFormed == shown.wellFormed && plain.bytes.size() == shown.decodedBytes);
  CHECK(std::equal(plain.bytes.begin(), plain.bytes.end(), m->picture.begin()));

  // The same bytes with nothing behind them, into a buffer that may be too small: the decoder
  // reads nothing past the end of either and still agrees.
  const std::vector<uint8_t> exact(data, data + size);
  const size_t room = (size * 131) % (m->again.size() + 1);
  const std::span<uint8_t> small(m->again.data(), room);
  const PictureResult bare = DecodePackedPicture(m->decoder, exact, small);
  const auto plainBare = lzwreference::Decode(exact, room);
  CHECK(bare.decodedBytes <= room && bare.wellFormed == plainBare.wellFormed);
  CHECK(plainBare.bytes.size() == bare.decodedBytes &&
        std::equal(plainBare.bytes.begin(), plainBare.bytes.end(), small.begin()));
  return 0;
}
