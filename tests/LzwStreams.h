// Hand-made LZW code streams for the picture decoder's tests and benchmark: a bit packer for
// codes of chosen widths and a small GIF-style encoder whose clearing can be switched off.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zoks::lzwstreams {

inline constexpr uint16_t kClear = 256;
inline constexpr uint16_t kEnd = 257;

struct Code {
  uint16_t value;
  int width;
};

// Packs the codes least significant bit first, each with its own width.
inline std::vector<uint8_t> Pack(std::span<const Code> codes) {
  std::vector<uint8_t> out;
  uint64_t bits = 0;
  int count = 0;
  for (const Code& c : codes) {
    bits |= static_cast<uint64_t>(c.value) << count;
    count += c.width;
    while (count >= 8) {
      out.push_back(static_cast<uint8_t>(bits));
      bits >>= 8;
      count -= 8;
    }
  }
  if (count > 0) out.push_back(static_cast<uint8_t>(bits));
  return out;
}

struct EncodeOptions {
  bool openingClear = true;
  // The encoder clears once its own next code reaches this; 0 never clears, so the dictionary
  // fills and the stream goes on with 12-bit codes.
  int clearAt = 4096;
  bool endCode = true;
};

// A plain LZW encoder for 8-bit data, widening its codes when the decoder will (when the next
// entry to be stored reaches a power of two).
inline std::vector<Code> EncodeCodes(std::span<const uint8_t> data, EncodeOptions options = {}) {
  std::vector<Code> codes;
  std::vector<uint16_t> child(4096 * 256, 0);  // (prefix code, byte) -> code, 0 for none
  int width = 9;
  int next = 258;
  auto reset = [&] {
    std::fill(child.begin(), child.end(), 0);
    width = 9;
    next = 258;
  };
  if (options.openingClear) codes.push_back({kClear, 9});
  if (data.empty()) {
    if (options.endCode) codes.push_back({kEnd, width});
    return codes;
  }
  int prefix = data[0];
  for (size_t i = 1; i < data.size(); ++i) {
    const uint8_t b = data[i];
    const uint16_t known = child[static_cast<size_t>(prefix) * 256 + b];
    if (known != 0) {
      prefix = known;
      continue;
    }
    codes.push_back({static_cast<uint16_t>(prefix), width});
    if (next >= (1 << width) && width < 12) ++width;
    if (options.clearAt != 0 && next >= options.clearAt) {
      codes.push_back({kClear, width});
      reset();
    } else if (next < 4096) {
      child[static_cast<size_t>(prefix) * 256 + b] = static_cast<uint16_t>(next++);
    }
    prefix = b;
  }
  codes.push_back({static_cast<uint16_t>(prefix), width});
  if (next >= (1 << width) && width < 12) ++width;
  if (options.endCode) codes.push_back({kEnd, width});
  return codes;
}

inline std::vector<uint8_t> Encode(std::span<const uint8_t> data, EncodeOptions options = {}) {
  return Pack(EncodeCodes(data, options));
}

}  // namespace zoks::lzwstreams
