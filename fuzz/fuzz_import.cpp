// Fuzzes `zoks-art import` with any PNG bytes: the in-memory PNG reader, then the import into a
// picture, a packed image list or the palette file, whose result the game must read back as
// exactly the imported pixels.
#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "game/State.h"
#include "gfx/AssetFile.h"
#include "gfx/ImageList.h"
#include "gfx/Picture.h"
#include "platform/DacLevels.h"
#include "platform/PngFile.h"
#include "tools/Art.h"
#include "tools/Converter.h"

namespace {

using namespace zoks;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

fs::path gFolder;
std::map<std::string, Bytes> gOriginals;  // the game's own files, put back before every import

void RemoveFolder() {
  std::error_code ec;
  fs::remove_all(gFolder, ec);
}

Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  CHECK(static_cast<bool>(in));
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  CHECK(static_cast<bool>(out.flush()));
}

// The file as the game's loader puts it into a buffer of the given capacity.
Bytes Loaded(const Bytes& file, size_t capacity) {
  Bytes buffer(capacity, 0);
  const size_t kept = std::min({file.size(), capacity - 4, size_t{65535}});
  std::copy_n(file.begin(), kept, buffer.begin());
  std::copy_n("*EOF", 4, buffer.begin() + static_cast<std::ptrdiff_t>(kept));
  return buffer;
}

struct Target {
  const char* file;
  enum { Picture, Packed, List } kind;
  int images;  // how many images --image may choose from
};
constexpr Target kTargets[] = {
    {"Pic1.pac", Target::Picture, 1},  {"Ball.pac", Target::Packed, 5},
    {"Box.pac", Target::Packed, 1},    {"Gscr.pac", Target::Packed, 1},
    {"Sboard.pac", Target::Packed, 1}, {"Pal.pat", Target::List, 6},
};

// The six palette levels the import keeps of an 8-bit PNG palette, colour 1 first.
Bytes ImportedLevels(const IndexedPicture& png) {
  Bytes levels;
  for (size_t i = 3; i < 768; ++i) levels.push_back(Scale8To6(png.palette[i]));
  return levels;
}

// Mends the checksum of every whole chunk, so that a changed byte reaches the reader's
// handling of what the chunk says instead of stopping at its checksum.
void MendChecksums(Bytes& png) {
  size_t at = 8;
  while (at + 12 <= png.size()) {
    const size_t length = (size_t{png[at]} << 24) | (size_t{png[at + 1]} << 16) |
                          (size_t{png[at + 2]} << 8) | png[at + 3];
    if (length > png.size() - at - 12) break;
    const uLong crc = crc32(0, png.data() + at + 4, static_cast<uInt>(length + 4));
    uint8_t* stored = png.data() + at + 8 + length;
    for (int i = 0; i < 4; ++i) stored[i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    at += length + 12;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gFolder = MakePrivateFolder("import");
  std::atexit(RemoveFolder);
  for (const tools::art::ArtFile& file : tools::art::BuildArtwork()) {
    gOriginals[file.name] = file.bytes;
  }
  return 0;
}

// Input: one byte choosing the file, the image and the options, then the PNG file's bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t choice = data[0];
  Bytes mended(data + 1, data + size);
  MendChecksums(mended);
  const ByteView png(mended.data(), mended.size());

  IndexedPicture picture;
  std::string error;
  const bool readable = ReadIndexedPngFromMemory(png, picture, error);
  if (readable) {
    CHECK(picture.width >= 1 && picture.width <= kMaxPngSide);
    CHECK(picture.height >= 1 && picture.height <= kMaxPngSide);
    CHECK(picture.pixels.size() == static_cast<size_t>(picture.width) * picture.height);
  } else {
    CHECK(!error.empty());
  }

  const Target& target = kTargets[choice % std::size(kTargets)];
  const int image = 1 + (choice / 8) % target.images;
  const bool paletteOnly = choice & 0x40;
  const bool force = choice & 0x80;
  for (const auto& [name, bytes] : gOriginals)
    WriteFile(gFolder / name, bytes.data(), bytes.size());
  const fs::path in = gFolder / "in.png";
  const fs::path out = gFolder / target.file;
  WriteFile(in, png.data(), png.size());
  std::vector<std::string> args = {"import", in.string(), out.string(), "--image",
                                   std::to_string(image)};
  if (paletteOnly) args.push_back("--palette-only");
  if (force) args.push_back("--force");
  std::ostringstream said, complaint;
  const int status = tools::RunArtTool(args, said, complaint);
  CHECK(status == 0 || status == 1 || status == 2);
  if (status != 0) {
    CHECK(!complaint.str().empty());
    // A refused import leaves the file as it was.
    CHECK(ReadFile(out) == gOriginals[target.file]);
    return 0;
  }
  CHECK(readable);

  // What the game reads back is what was imported.
  const Bytes written = ReadFile(out);
  const Bytes& original = gOriginals[target.file];
  if (target.kind == Target::Picture) {
    CHECK(!paletteOnly && picture.width == 320 && picture.height == 200);
    auto decoder = std::make_unique<LzwDecoder>();
    Bytes decoded(capacity::kPictureBuffer);
    const PictureResult result =
        DecodePackedPicture(*decoder, Loaded(written, written.size() + 4), decoded);
    CHECK(result.wellFormed);
    CHECK(std::equal(picture.pixels.begin(), picture.pixels.end(),
                     decoded.begin() + kPictureHeaderBytes));
    return 0;
  }
  Bytes list, before;
  if (target.kind == Target::List) {
    list = written;
    before = original;
  } else {
    // Room for any file, so that forced imports are checked too.
    list.assign(65535 * 63 + 8, 0);
    list.resize(UnpackImageList(Loaded(written, written.size() + 4), list) + 4);
    before.assign(65535 * 63 + 8, 0);
    before.resize(UnpackImageList(Loaded(original, original.size() + 4), before) + 4);
  }
  const std::optional<ImageView> now = FindImage(image, list);
  const std::optional<ImageView> was = FindImage(image, before);
  CHECK(now && was);
  const ImageView& expect = paletteOnly ? *was : ImageView{picture.width, picture.height, 0};
  CHECK(now->width == expect.width && now->height == expect.height);
  const size_t pixels = static_cast<size_t>(now->width) * now->height;
  const uint8_t* got = list.data() + now->pixelOffset;
  if (paletteOnly) {
    CHECK(std::equal(got, got + pixels, before.data() + was->pixelOffset));
  } else {
    CHECK(std::equal(got, got + pixels, picture.pixels.begin()));
  }
  // An image with a palette chunk takes the PNG's palette; the other images stay as they were.
  const size_t after = now->pixelOffset + pixels;
  if (TagAt(before, was->pixelOffset + static_cast<size_t>(was->width) * was->height,
            kPaletteTag)) {
    CHECK(TagAt(list, after, kPaletteTag));
    const Bytes levels = ImportedLevels(picture);
    CHECK(std::equal(levels.begin(), levels.end(),
                     list.begin() + static_cast<std::ptrdiff_t>(after + 4)));
  }
  for (int n = 1; n <= target.images; ++n) {
    if (n == image) continue;
    const std::optional<ImageView> a = FindImage(n, list);
    const std::optional<ImageView> b = FindImage(n, before);
    CHECK(a && b && a->width == b->width && a->height == b->height);
    CHECK(std::equal(list.begin() + static_cast<std::ptrdiff_t>(a->pixelOffset),
                     list.begin() + static_cast<std::ptrdiff_t>(a->pixelOffset) +
                         static_cast<std::ptrdiff_t>(a->width) * a->height,
                     before.begin() + static_cast<std::ptrdiff_t>(b->pixelOffset)));
  }
  return 0;
}
