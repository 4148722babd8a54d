// Artwork files: loading a whole file behind which "*EOF" is put, and unpacking run-length
// packed image lists.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/PlayerFiles.h"

namespace zoks {

enum class LoadResult {
  Loaded,     // the whole file and its marker are in the buffer
  Missing,    // the file could not be opened or read: the buffer holds only "*EOF"
  Truncated,  // the file is longer than the buffer can hold: its start and the marker are there
};

// Reads the file (a path of any length) into the buffer and puts "*EOF" directly behind its bytes.
// At most min(65,535, buffer size - 4) bytes are read, so the marker always fits.
// The file is opened without waiting on it; anything but a regular file (a FIFO, a folder) is
// Missing.
LoadResult LoadAssetFile(const FilePlace& file, std::span<uint8_t> buffer);

// Unpacks a loaded packed image list into `list` and puts "*EOF" behind it. Reading stops at
// "EOF" at the start of a step, after 65,000 steps, or at the end of the packed buffer; writing
// stops where the marker would no longer fit. Returns the number of bytes unpacked (marker
// not counted).
size_t UnpackImageList(std::span<const uint8_t> packed, std::span<uint8_t> list);

}  // namespace zoks
