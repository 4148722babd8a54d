// The artwork encoders: LZW pictures, run-length packing and image-list writing and reading.
#include "tools/Encoders.h"

#include <cstring>
#include <memory>

namespace zoks::tools {

namespace {

constexpr int kClearCode = 256;
constexpr int kEndCode = 257;
constexpr int kFirstEntry = 258;
constexpr int kEntries = 4096;

// Writes codes least significant bit first and follows the decoder's own bookkeeping, so each
// code goes out at exactly the width the decoder will read it with.
class CodeWriter {
 public:
  explicit CodeWriter(Bytes& out) : out_(out) {}

  void Put(int code) {
    const int width = Width();
    bits_ |= static_cast<uint32_t>(code) << count_;
    count_ += width;
    while (count_ >= 8) {
      out_.push_back(static_cast<uint8_t>(bits_ & 0xFF));
      bits_ >>= 8;
      count_ -= 8;
    }
    // The decoder stores an entry for every code except a clear code and the code after it.
    if (code == kClearCode) {
      decoderNext_ = kFirstEntry;
      afterClear_ = true;
    } else if (afterClear_) {
      afterClear_ = false;
    } else {
      ++decoderNext_;
    }
  }

  void Flush() {
    if (count_ > 0) out_.push_back(static_cast<uint8_t>(bits_ & 0xFF));
    bits_ = 0;
    count_ = 0;
  }

 private:
  // The decoder widens its codes once its next entry number reaches 512, 1,024 and 2,048.
  int Width() const {
    if (decoderNext_ < 512) return 9;
    if (decoderNext_ < 1024) return 10;
    if (decoderNext_ < 2048) return 11;
    return 12;
  }

  Bytes& out_;
  uint32_t bits_ = 0;
  int count_ = 0;
  int decoderNext_ = kFirstEntry;
  bool afterClear_ = false;
};

// The encoder's dictionary: strings as (prefix code, next byte) pairs in an open hash table.
class Dictionary {
 public:
  Dictionary() { Reset(); }

  void Reset() {
    keys_.fill(kEmpty);
    next_ = kFirstEntry;
  }

  int Find(int prefix, uint8_t byte) const {
    const uint32_t key = Key(prefix, byte);
    for (uint32_t slot = Hash(key);; slot = (slot + 1) & kMask) {
      if (keys_[slot] == kEmpty) return -1;
      if (keys_[slot] == key) return codes_[slot];
    }
  }

  void Add(int prefix, uint8_t byte) {
    const uint32_t key = Key(prefix, byte);
    uint32_t slot = Hash(key);
    while (keys_[slot] != kEmpty) slot = (slot + 1) & kMask;
    keys_[slot] = key;
    codes_[slot] = static_cast<uint16_t>(next_++);
  }

  int Next() const { return next_; }

 private:
  static constexpr uint32_t kSlots = 8192;
  static constexpr uint32_t kMask = kSlots - 1;
  static constexpr uint32_t kEmpty = 0xFFFFFFFF;
  static uint32_t Key(int prefix, uint8_t byte) {
    return (static_cast<uint32_t>(prefix) << 8) | byte;
  }
  static uint32_t Hash(uint32_t key) { return (key * 2654435761u) >> 19 & kMask; }

  std::array<uint32_t, kSlots> keys_{};
  std::array<uint16_t, kSlots> codes_{};
  int next_ = kFirstEntry;
};

}  // namespace

Bytes EncodeLzw(std::span<const uint8_t> data) {
  Bytes out;
  CodeWriter writer(out);
  auto dictionary = std::make_unique<Dictionary>();
  writer.Put(kClearCode);
  if (!data.empty()) {
    int current = data[0];
    for (size_t i = 1; i < data.size(); ++i) {
      const uint8_t byte = data[i];
      const int longer = dictionary->Find(current, byte);
      if (longer >= 0) {
        current = longer;
        continue;
      }
      writer.Put(current);
      dictionary->Add(current, byte);
      // Clearing as soon as our own next entry would be 4,096 keeps the decoder, which stores
      // its entries one code later, below its last entry 4,095.
      if (dictionary->Next() == kEntries) {
        writer.Put(kClearCode);
        dictionary->Reset();
      }
      current = byte;
    }
    writer.Put(current);
  }
  writer.Put(kEndCode);
  writer.Flush();
  return out;
}

Bytes EncodePicture(std::span<const uint8_t> pixels320x200) {
  Bytes decoded = {320 & 0xFF, 320 >> 8, 200, 0};
  decoded.insert(decoded.end(), pixels320x200.begin(), pixels320x200.end());
  return EncodeLzw(decoded);
}

Bytes PackRle(std::span<const uint8_t> data) {
  Bytes out;
  size_t i = 0;
  while (i < data.size()) {
    const uint8_t v = data[i];
    size_t run = 1;
    while (i + run < data.size() && run < 63 && data[i + run] == v) ++run;
    const bool endsEarly =
        run == 1 && v == 'E' && i + 2 < data.size() && data[i + 1] == 'O' && data[i + 2] == 'F';
    if (run == 1 && v < 0xC0 && !endsEarly) {
      out.push_back(v);
    } else {
      out.push_back(static_cast<uint8_t>(0xC0 | run));
      out.push_back(v);
    }
    i += run;
  }
  return out;
}

Bytes WriteListEntries(const std::vector<ListImage>& images) {
  Bytes out;
  for (const ListImage& image : images) {
    out.push_back(static_cast<uint8_t>(image.width & 0xFF));
    out.push_back(static_cast<uint8_t>(image.width >> 8 & 0xFF));
    out.push_back(static_cast<uint8_t>(image.height & 0xFF));
    out.push_back(static_cast<uint8_t>(image.height >> 8 & 0xFF));
    out.insert(out.end(), image.pixels.begin(), image.pixels.end());
    if (image.palette) {
      out.insert(out.end(), {'p', 'a', 'l', 't'});
      // The chunk lists colours 1 to 255; colour 0 is never stored.
      out.insert(out.end(), image.palette->begin() + 3, image.palette->end());
      out.insert(out.end(), image.paletteTail.begin(), image.paletteTail.end());
    }
  }
  return out;
}

Bytes WriteImageList(const std::vector<ListImage>& images) {
  Bytes out = WriteListEntries(images);
  out.insert(out.end(), {'*', 'E', 'O', 'F'});
  return out;
}

Bytes WritePackedList(const std::vector<ListImage>& images) {
  return PackRle(WriteListEntries(images));
}

bool ParseImageList(std::span<const uint8_t> list, std::vector<ListImage>& images,
                    std::string& error) {
  images.clear();
  size_t at = 0;
  auto tag = [&](const char* t) {
    return at + 4 <= list.size() && std::memcmp(list.data() + at, t, 4) == 0;
  };
  while (at < list.size()) {
    if (tag("*EOF")) return true;
    // A packed file without its own marker unpacks to its entries, the "*" of the marker the
    // loader put behind it, and then that marker.
    if (list[at] == '*' &&
        (list.size() - at == 1 ||
         (list.size() - at >= 5 && std::memcmp(list.data() + at + 1, "*EOF", 4) == 0)))
      return true;
    if (tag("palt")) {
      if (images.empty() || images.back().palette) {
        error = "palette chunk at byte " + std::to_string(at) + " follows no image";
        return false;
      }
      if (list.size() - at < 772) {
        error = "palette chunk at byte " + std::to_string(at) + " is cut short";
        return false;
      }
      Palette palette{};
      std::memcpy(palette.data() + 3, list.data() + at + 4, 765);
      images.back().palette = palette;
      std::memcpy(images.back().paletteTail.data(), list.data() + at + 769, 3);
      at += 772;
      continue;
    }
    if (list.size() - at < 4) {
      error = "image header at byte " + std::to_string(at) + " is cut short";
      return false;
    }
    ListImage image;
    image.width = list[at] | list[at + 1] << 8;
    image.height = list[at + 2] | list[at + 3] << 8;
    const size_t size = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    if (list.size() - at - 4 < size) {
      error = "image " + std::to_string(images.size() + 1) + " (" + std::to_string(image.width) +
              " x " + std::to_string(image.height) + ") runs past the end of the list";
      return false;
    }
    image.pixels.assign(list.begin() + static_cast<std::ptrdiff_t>(at + 4),
                        list.begin() + static_cast<std::ptrdiff_t>(at + 4 + size));
    images.push_back(std::move(image));
    at += 4 + size;
  }
  return true;
}

}  // namespace zoks::tools
