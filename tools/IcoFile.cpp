// Windows icon files: the icon directory and one 32-bit bitmap per size.
#include "tools/IcoFile.h"

#include <stdexcept>

namespace zoks::tools {

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

constexpr uint32_t kDirectorySize = 6, kEntrySize = 16, kInfoHeaderSize = 40;

// Bytes of one row of the 1-bit AND mask: whole 32-bit words.
uint32_t MaskRowBytes(int size) {
  return static_cast<uint32_t>((size + 31) / 32 * 4);
}

uint32_t ImageBytes(int size) {
  const auto side = static_cast<uint32_t>(size);
  return kInfoHeaderSize + side * side * 4 + MaskRowBytes(size) * side;
}

}  // namespace

std::vector<uint8_t> IcoFile(std::span<const Icon> icons) {
  std::vector<uint8_t> out;
  Put16(out, 0);  // reserved
  Put16(out, 1);  // an icon, not a cursor
  Put16(out, static_cast<uint32_t>(icons.size()));
  uint32_t offset = kDirectorySize + kEntrySize * static_cast<uint32_t>(icons.size());
  for (const Icon& icon : icons) {
    if (icon.size < 1 || icon.size > 256 ||
        icon.rgba.size() != static_cast<size_t>(icon.size) * icon.size * 4)
      throw std::invalid_argument("an icon of " + std::to_string(icon.size) +
                                  " pixels does not fit a Windows icon file");
    out.push_back(static_cast<uint8_t>(icon.size & 0xFF));  // 256 is written as 0
    out.push_back(static_cast<uint8_t>(icon.size & 0xFF));
    out.push_back(0);  // no palette
    out.push_back(0);  // reserved
    Put16(out, 1);     // colour planes
    Put16(out, 32);    // bits per pixel
    Put32(out, ImageBytes(icon.size));
    Put32(out, offset);
    offset += ImageBytes(icon.size);
  }
  for (const Icon& icon : icons) {
    const auto side = static_cast<uint32_t>(icon.size);
    // BITMAPINFOHEADER: the height counts the colour bitmap and the mask below it.
    Put32(out, kInfoHeaderSize);
    Put32(out, side);
    Put32(out, side * 2);
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0);  // BI_RGB
    Put32(out, side * side * 4 + MaskRowBytes(icon.size) * side);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    // The pixels bottom row first, blue, green, red, alpha.
    for (uint32_t row = side; row-- > 0;) {
      for (uint32_t x = 0; x < side; ++x) {
        const uint8_t* p = &icon.rgba[(row * side + x) * 4];
        out.insert(out.end(), {p[2], p[1], p[0], p[3]});
      }
    }
    // The AND mask stays empty: the alpha channel says what is seen.
    out.insert(out.end(), MaskRowBytes(icon.size) * side, 0);
  }
  return out;
}

}  // namespace zoks::tools
