// Loading artwork files and unpacking their run-length steps.
#include "gfx/AssetFile.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace zoks {

namespace {

constexpr size_t kMaxRead = 65535;
constexpr int kMaxSteps = 65000;
constexpr uint8_t kMarker[4] = {'*', 'E', 'O', 'F'};

void PutMarker(std::span<uint8_t> buffer, size_t at) {
  if (at + 4 <= buffer.size()) std::memcpy(buffer.data() + at, kMarker, 4);
}

}  // namespace

LoadResult LoadAssetFile(const FilePlace& file, std::span<uint8_t> buffer) {
  if (buffer.size() < 4) return LoadResult::Missing;
  // The name goes to the system as a zero-terminated string of any length it accepts; an empty
  // name, or one with a NUL inside, names no file.
  if (file.name.empty() || file.name.find('\0') != std::string::npos) {
    PutMarker(buffer, 0);
    return LoadResult::Missing;
  }
  ReadForm form;
  form.maxBytes = std::min(kMaxRead, buffer.size() - 4);
  const FileBytes read = ReadWholeFile(file, form);
  if (read.got != Got::Bytes) {
    PutMarker(buffer, 0);
    return LoadResult::Missing;
  }
  std::memcpy(buffer.data(), read.bytes.data(), read.bytes.size());
  PutMarker(buffer, read.bytes.size());
  return read.cut ? LoadResult::Truncated : LoadResult::Loaded;
}

size_t UnpackImageList(std::span<const uint8_t> packed, std::span<uint8_t> list) {
  if (list.size() < 4) return 0;
  const size_t room = list.size() - 4;
  size_t in = 0;
  size_t out = 0;
  for (int step = 0; step < kMaxSteps && in < packed.size() && out < room; ++step) {
    if (in + 3 <= packed.size() && packed[in] == 'E' && packed[in + 1] == 'O' &&
        packed[in + 2] == 'F')
      break;
    const uint8_t b = packed[in++];
    if (b < 0xC0) {
      list[out++] = b;
      continue;
    }
    if (in >= packed.size()) break;
    const uint8_t v = packed[in++];
    const size_t count = std::min<size_t>(b & 0x3F, room - out);
    std::memset(list.data() + out, v, count);
    out += count;
  }
  PutMarker(list, out);
  return out;
}

}  // namespace zoks
