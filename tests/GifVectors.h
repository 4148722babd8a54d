// Test pictures and their GIF encodings through giflib, shared by the decoder tests and the
// decoder benchmark: the bare LZW stream of a GIF is a packed picture.
#pragma once

#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <vector>

namespace zoks::gifvectors {

// A picture as the game stores one: a 4-byte header, then 320 x 200 pixels.
inline constexpr int kWidth = 320;
inline constexpr int kHeight = 200;
inline constexpr size_t kHeader = 4;

// A small deterministic generator, so every run sees the same pictures.
struct Noise {
  uint64_t state;
  explicit Noise(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ULL + 1) {}
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<uint32_t>(state >> 32);
  }
};

// Something like the game's artwork, which packs to about a quarter of its size: a dithered sky
// of smooth bands, flat ground with a little texture, and shaded round and square shapes, in
// colours 16 and up.
inline std::vector<uint8_t> ArtLikePicture(uint64_t seed) {
  Noise noise(seed);
  std::vector<uint8_t> picture(kHeader + kWidth * kHeight);
  picture[0] = kWidth & 0xFF;
  picture[1] = kWidth >> 8;
  picture[2] = kHeight;
  picture[3] = 0;
  uint8_t* pixels = picture.data() + kHeader;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      uint8_t c;
      if (y < 120) {
        // A gradient sky: 40 bands, their edges dithered at random.
        const int band = (y * 40 + static_cast<int>(noise.Next() % 240)) / 120;
        c = static_cast<uint8_t>(16 + band);
      } else {
        // Fields of flat colour with a speck here and there.
        c = static_cast<uint8_t>(100 + ((x / 40 + y / 25) % 3) * 4);
        if (noise.Next() % 4 == 0) c = static_cast<uint8_t>(c + 1 + noise.Next() % 2);
      }
      pixels[y * kWidth + x] = c;
    }
  }
  for (int shape = 0; shape < 24; ++shape) {
    const int cx = static_cast<int>(noise.Next() % kWidth);
    const int cy = static_cast<int>(noise.Next() % kHeight);
    const int r = 5 + static_cast<int>(noise.Next() % 30);
    const auto colour = static_cast<uint8_t>(120 + noise.Next() % 60);
    const bool round = noise.Next() & 1;
    for (int y = std::max(0, cy - r); y < std::min(kHeight, cy + r); ++y) {
      for (int x = std::max(0, cx - r); x < std::min(kWidth, cx + r); ++x) {
        const int dx = x - cx, dy = y - cy;
        if (!round || dx * dx + dy * dy < r * r) {
          // Shaded from the top left, in four dithered steps.
          const int shade =
              ((dx + dy + 2 * r) * 4 + static_cast<int>(noise.Next() % 24)) / (4 * r + 8);
          pixels[y * kWidth + x] = static_cast<uint8_t>(colour + shade);
        }
      }
    }
  }
  return picture;
}

// Pixels no compressor can shrink: every byte drawn at random.
inline std::vector<uint8_t> NoisePicture(uint64_t seed, size_t bytes = kHeader + kWidth * kHeight) {
  Noise noise(seed);
  std::vector<uint8_t> picture(bytes);
  for (uint8_t& b : picture) b = static_cast<uint8_t>(noise.Next());
  return picture;
}

namespace detail {
inline int WriteToVector(GifFileType* gif, const GifByteType* bytes, int count) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), bytes, bytes + count);
  return count;
}
struct Reader {
  std::span<const uint8_t> bytes;
  size_t at = 0;
};
inline int ReadFromSpan(GifFileType* gif, GifByteType* bytes, int count) {
  auto* in = static_cast<Reader*>(gif->UserData);
  const size_t n = std::min(static_cast<size_t>(count), in->bytes.size() - in->at);
  std::memcpy(bytes, in->bytes.data() + in->at, n);
  in->at += n;
  return static_cast<int>(n);
}
}  // namespace detail

// Encodes the bytes with giflib as one GIF image of width x height pixels in 256 colours.
inline std::vector<uint8_t> EncodeGif(std::span<const uint8_t> pixels, int width, int height) {
  std::vector<uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, detail::WriteToVector, &error);
  if (!gif) throw std::runtime_error("EGifOpen failed");
  ColorMapObject* map = GifMakeMapObject(256, nullptr);
  for (int i = 0; i < 256; ++i) {
    map->Colors[i] = GifColorType{static_cast<GifByteType>(i), static_cast<GifByteType>(i),
                                  static_cast<GifByteType>(i)};
  }
  bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < height; ++y) {
    ok = EGifPutLine(gif, const_cast<GifPixelType*>(pixels.data()) + static_cast<size_t>(y) * width,
                     width) == GIF_OK;
  }
  GifFreeMapObject(map);
  if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
  if (!ok) throw std::runtime_error("giflib could not encode the picture");
  return out;
}

// Encodes a picture (header and pixels, any length up to 65,535 bytes) as a GIF of one row.
inline std::vector<uint8_t> EncodeGifRow(std::span<const uint8_t> picture) {
  return EncodeGif(picture, static_cast<int>(picture.size()), 1);
}

// The bare LZW code stream of the GIF's first image: what follows the minimum code size byte,
// with the sub-blocks' length bytes taken out.
inline std::vector<uint8_t> LzwStreamOf(std::span<const uint8_t> gif) {
  auto need = [&](size_t at, size_t n) {
    if (at + n > gif.size()) throw std::runtime_error("GIF ends too early");
  };
  need(0, 13);
  size_t at = 13;
  if (gif[10] & 0x80) at += 3u << ((gif[10] & 7) + 1);
  // Skip extension blocks up to the image descriptor.
  for (;;) {
    need(at, 1);
    if (gif[at] == 0x2C) break;
    if (gif[at] != 0x21) throw std::runtime_error("no image in the GIF");
    at += 2;
    for (need(at, 1); gif[at] != 0; need(at, 1)) at += 1 + gif[at];
    ++at;
  }
  need(at, 11);
  const uint8_t flags = gif[at + 9];
  at += 10;
  if (flags & 0x80) at += 3u << ((flags & 7) + 1);
  need(at, 1);
  if (gif[at] != 8) throw std::runtime_error("LZW minimum code size is not 8");
  ++at;
  std::vector<uint8_t> stream;
  for (need(at, 1); gif[at] != 0; need(at, 1)) {
    const size_t n = gif[at];
    need(at + 1, n);
    stream.insert(stream.end(), gif.begin() + static_cast<std::ptrdiff_t>(at + 1),
                  gif.begin() + static_cast<std::ptrdiff_t>(at + 1 + n));
    at += 1 + n;
  }
  return stream;
}

// A bare LZW stream (a packed picture) framed as a GIF of one row of `pixels` pixels: the
// stream cut into sub-blocks of up to 255 bytes behind a 256-colour screen and image header.
inline std::vector<uint8_t> GifOfStream(std::span<const uint8_t> stream, size_t pixels) {
  if (pixels == 0 || pixels > 65535) throw std::runtime_error("a GIF row holds 1 to 65,535 pixels");
  const auto lo = static_cast<uint8_t>(pixels & 0xFF);
  const auto hi = static_cast<uint8_t>(pixels >> 8);
  std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', lo, hi, 1, 0, 0xF7, 0, 0};
  for (int i = 0; i < 256; ++i) gif.insert(gif.end(), 3, static_cast<uint8_t>(i));
  gif.insert(gif.end(), {0x2C, 0, 0, 0, 0, lo, hi, 1, 0, 0, 8});
  for (size_t at = 0; at < stream.size(); at += 255) {
    const size_t n = std::min<size_t>(255, stream.size() - at);
    gif.push_back(static_cast<uint8_t>(n));
    gif.insert(gif.end(), stream.begin() + static_cast<std::ptrdiff_t>(at),
               stream.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  gif.push_back(0);
  gif.push_back(0x3B);
  return gif;
}

// giflib's own decode of the GIF's first image, all rows one after another.
inline std::vector<uint8_t> DecodeGif(std::span<const uint8_t> gif) {
  detail::Reader reader{gif};
  int error = 0;
  GifFileType* file = DGifOpen(&reader, detail::ReadFromSpan, &error);
  if (!file) throw std::runtime_error("DGifOpen failed");
  std::vector<uint8_t> pixels;
  if (DGifSlurp(file) == GIF_OK && file->ImageCount > 0) {
    const SavedImage& image = file->SavedImages[0];
    const size_t n = static_cast<size_t>(image.ImageDesc.Width) * image.ImageDesc.Height;
    pixels.assign(image.RasterBits, image.RasterBits + n);
  }
  DGifCloseFile(file, &error);
  if (pixels.empty()) throw std::runtime_error("giflib could not decode the GIF");
  return pixels;
}

}  // namespace zoks::gifvectors
