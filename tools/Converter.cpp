// The zoks-art commands: build, export, import, info, raw, preview and icon.
#include "tools/Converter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>

#include "game/State.h"
#include "gfx/AssetFile.h"
#include "gfx/Icon.h"
#include "gfx/Picture.h"
#include "platform/DacLevels.h"
#include "platform/PngFile.h"
#include "tools/Art.h"
#include "tools/Encoders.h"
#include "tools/IcoFile.h"
#include "tools/Preview.h"

namespace zoks::tools {

namespace {

namespace fs = std::filesystem;

// Runs one command on the game's artwork files and turns its outcome into an exit status.
// RunArtTool parses the options, picks the command by the first argument and catches what Fail
// throws, so the helpers simply return good values or do not return. KindOf tells from the file
// name how to decode a file, and RoleOf which buffers it must fit. File bytes pass through Loaded
// and the game's own unpacker or decoder before they are judged, so the figures reported are those
// the game would meet. The commands that write a file do so after their checks, because WriteFile
// empties the target as it opens it.
constexpr size_t kMaxRead = 65535;  // the game reads at most this much of a file
constexpr int kMaxSteps = 65000;    // and unpacks at most this many steps

const char* kUsage =
    "usage: zoks-art build DIR [--fresh] | export FILE OUT.png [--image N] [--palette PATH] "
    "[--palette-image N] | import IN.png FILE [--image N] [--palette-only] [--force] | "
    "info FILE | raw FILE OUT | preview DIR OUT.png [--screen title|play|board] [--level N] "
    "[--mono] | icon DIR SIZE OUT.png | windows-icon DIR OUT.ico  (FILE kinds by name; --kind "
    "picture|list|packed overrides)";

// What --help prints: every command on a line of its own.
const char* kHelp =
    "usage: zoks-art COMMAND ARGUMENTS\n"
    "  build DIR [--fresh]     draw the twelve artwork files into DIR (files changed since it\n"
    "                          drew them are left as they are, unless --fresh)\n"
    "  export FILE OUT.png [--image N] [--palette PATH] [--palette-image N]\n"
    "                          a picture, or image N of a list, as an indexed PNG\n"
    "  import IN.png FILE [--image N] [--palette-only] [--force]\n"
    "                          an indexed PNG back into the file, in the form it had\n"
    "  info FILE               sizes, and whether the file fits the game's buffer\n"
    "  raw FILE OUT            the bytes the game unpacks or decodes from the file\n"
    "  preview DIR OUT.png [--screen title|play|board] [--level N] [--mono]\n"
    "                          a whole screen drawn from the artwork in DIR\n"
    "  icon DIR SIZE OUT.png   the game's icon, SIZE pixels square\n"
    "  windows-icon DIR OUT.ico\n"
    "                          the game's icon at every size Windows shows, as a Windows icon\n"
    "FILE kinds go by name; --kind picture|list|packed overrides. Exit status: 0 done, 1 the\n"
    "file was read but does not fit or decode, 2 bad arguments or unreadable input.\n";

// A failure that ends the command with its message and status.
struct Failure {
  // 1 stands for a file that was read but does not fit or decode, 2 for bad arguments or
  // unreadable input; it becomes the exit status unchanged.
  int status;
  std::string message;
};

// Being marked as not returning, it can end a branch of a function that owes a value, as in
// NumberArg, or leave a variable unset, as in Preview.
[[noreturn]] void Fail(const std::string& message, int status = 2) {
  throw Failure{status, message};
}

// Picture goes through the LZW decoder, Packed through the run unpacker and then the list parser,
// List straight to the parser.
enum class Kind { Picture, List, Packed };

// What the game does with a file of that name: where it loads it and where it unpacks it.
struct Role {
  // The buffer names serve the messages alone; the capacities are what gets compared, and they
  // must also hold the 4-byte marker.
  std::string loadBuffer;
  size_t loadCapacity = 0;
  std::string unpackBuffer;  // for packed lists and pictures
  size_t unpackCapacity = 0;
  int defaultPalette = 2;  // the Pal.pat image whose palette it is shown with
};

std::string Lower(std::string s) {
  // tolower is undefined for negative values other than EOF, which a plain char above 127 may be,
  // hence the cast.
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

// Looks at the last part of the path, in any letter case, so a file in another folder gets the
// same role. A name not listed here has no role, and the callers then skip the capacity checks.
std::optional<Role> RoleOf(const std::string& path) {
  const std::string name = Lower(fs::path(path).filename().string());
  if (name == "pal.pat") return Role{"PaletteList", capacity::kPaletteList, "", 0, 1};
  for (int k = 1; k <= 6; ++k) {
    if (name == "pic" + std::to_string(k) + ".pac") {
      // The background pictures use the palettes after the first, so pic1 gets image 2 and pic5
      // image 6; pic6 goes back to image 1.
      return Role{"PackedPictures " + std::to_string(k), capacity::kPackedPicture[k - 1],
                  "PictureBuffer", capacity::kPictureBuffer, k == 6 ? 1 : k + 1};
    }
  }
  if (name == "ball.pac" || name == "ball26.pac") {
    return Role{"WellBuffer", capacity::kWellBuffer, "PieceList", capacity::kPieceList, 2};
  }
  if (name == "box.pac") {
    return Role{"BoxPacked", capacity::kBoxPacked, "WellBuffer", capacity::kWellBuffer, 2};
  }
  if (name == "gscr.pac") {
    return Role{"PanelPacked", capacity::kPanelPacked, "PanelList", capacity::kPanelList, 2};
  }
  if (name == "sboard.pac") {
    return Role{"ScoreBoardPacked", capacity::kScoreBoardPacked, "PictureBuffer",
                capacity::kPictureBuffer, 1};
  }
  return std::nullopt;
}

Kind KindOf(const std::string& path, const std::string& forced) {
  if (forced == "picture") return Kind::Picture;
  if (forced == "list") return Kind::List;
  if (forced == "packed") return Kind::Packed;
  // Reached with a word that matched none of the three kinds; an empty string means the option was
  // not given and the name decides.
  if (!forced.empty()) Fail("unknown --kind " + forced + " (picture, list or packed)");
  const std::string name = Lower(fs::path(path).filename().string());
  if (name.size() > 4 && name.substr(name.size() - 4) == ".pat") return Kind::List;
  // A .pac file is a picture when its name begins with "pic"; the others, such as sboard.pac, are
  // packed lists even where they unpack into the picture buffer.
  if (name.rfind("pic", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".pac") {
    return Kind::Picture;
  }
  return Kind::Packed;
}

// Reads the whole file, also beyond what the game would take, so that Info can report the true
// length; Loaded makes the cut.
Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot open " + path);
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) Fail("cannot read " + path);
  return bytes;
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  // Opening with trunc discards the old content at once, so whatever might refuse the new content
  // has to run before this call.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) Fail("cannot write " + path);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Flushing here brings out a write error, such as a full disk, while it can still be reported;
  // the destructor would swallow it.
  if (!out.flush()) Fail("cannot write " + path);
}

// The file as the game's loader leaves it: at most 65,535 bytes and "*EOF" behind them.
Bytes Loaded(const Bytes& file) {
  // The cut comes before the marker, so a file of 70,000 bytes yields 65,539: 65,535 of its own
  // and the four of the marker.
  Bytes loaded(file.begin(),
               file.begin() + static_cast<std::ptrdiff_t>(std::min(file.size(), kMaxRead)));
  loaded.insert(loaded.end(), {'*', 'E', 'O', 'F'});
  return loaded;
}

struct Unpacked {
  Bytes list;         // the unpacker's output with its "*EOF", as far as the buffer holds it
  size_t length = 0;  // bytes the whole file unpacks to, the marker not counted
  int steps = 0;
  bool cut = false;  // stopped by the step limit before "EOF"
};

// Unpacks with the game's unpacker into a buffer of the given size; the length of the whole
// unpacked list is counted without storing it.
Unpacked UnpackWith(const Bytes& file, size_t bufferSize) {
  const Bytes loaded = Loaded(file);
  Unpacked result;
  result.list.assign(bufferSize, 0);
  const size_t stored = UnpackImageList(loaded, result.list);
  // Four bytes beyond the stored count are kept for the marker, but never more than the buffer
  // has.
  result.list.resize(std::min(bufferSize, stored + 4));
  // Count the steps and the bytes the way the unpacker takes them.
  size_t in = 0;
  // This second pass stores nothing, so it can measure a list that is far larger than the buffer
  // and tell by how much it overflows.
  while (result.steps < kMaxSteps && in < loaded.size()) {
    // The letters are looked for at the start of a step. An E that is the value byte of a run is
    // consumed with its count and cannot begin the end mark.
    if (in + 3 <= loaded.size() && loaded[in] == 'E' && loaded[in + 1] == 'O' &&
        loaded[in + 2] == 'F')
      break;
    // Bytes below 0xC0 stand for themselves. From 0xC0 up the low six bits are a count for the
    // byte that follows: 0xC5 adds 5 bytes, 0xC0 adds none, and either is one step.
    if (loaded[in] < 0xC0) {
      ++result.length;
      ++in;
    } else {
      // A count at the very end has no value byte behind it, so counting stops there.
      if (in + 1 >= loaded.size()) break;
      result.length += loaded[in] & 0x3F;
      in += 2;
    }
    ++result.steps;
  }
  result.cut = result.steps == kMaxSteps;
  return result;
}

// The unpacked list as far as the game's largest buffer for one (the picture buffer) holds it:
// a file of 64 KiB of runs unpacks to 4 MiB, which no screen of the game could take in, and
// whose thousands of empty images would cost hundreds of megabytes to list.
Unpacked UnpackFully(const Bytes& file) {
  return UnpackWith(file, capacity::kPictureBuffer);
}

struct Decoded {
  Bytes bytes;  // what the decoder stored
  bool wellFormed = false;
};

Decoded DecodeWith(const Bytes& file) {
  auto decoder = std::make_unique<LzwDecoder>();
  Bytes buffer(capacity::kPictureBuffer, 0);
  const PictureResult result = DecodePackedPicture(*decoder, Loaded(file), buffer);
  // Shrinking to the decoded length lets callers see a short picture by its size; the buffer would
  // otherwise look full, padded with zeros.
  buffer.resize(result.decodedBytes);
  return {buffer, result.wellFormed};
}

// For commands that cannot go on without the images. Info calls the parser itself, so that it can
// print the error and continue.
std::vector<ListImage> ParseOrFail(const Bytes& list, const std::string& path) {
  std::vector<ListImage> images;
  std::string error;
  if (!ParseImageList(list, images, error)) Fail(path + ": " + error);
  return images;
}

// The images of a list file, plain or packed.
std::vector<ListImage> ListImages(const std::string& path, Kind kind) {
  const Bytes file = ReadFile(path);
  // A plain list is parsed from the file's own bytes, without the cut or the added marker; a
  // packed one has to be unpacked first.
  if (kind == Kind::List) return ParseOrFail(file, path);
  return ParseOrFail(UnpackFully(file).list, path);
}

IndexedPicture ToPng(int width, int height, const Bytes& pixels, const Palette& palette) {
  IndexedPicture picture;
  picture.width = width;
  picture.height = height;
  picture.pixels = pixels;
  // Colour 0 is always black on the game's screen.
  for (size_t i = 3; i < 768; ++i) picture.palette[i] = Scale6To8(palette[i]);
  return picture;
}

Palette FromPng(const IndexedPicture& picture) {
  // Entry 0 stays zero whatever the PNG has there. The other levels drop from 8 bits to 6, so two
  // close shades in the PNG may become one.
  Palette palette{};
  for (size_t i = 3; i < 768; ++i) palette[i] = Scale8To6(picture.palette[i]);
  return palette;
}

struct Options {
  std::vector<std::string> positional;
  // Images count from 1 on the command line, and one is subtracted where the vector is indexed.
  int image = 1;
  bool imageGiven = false;
  std::string palettePath;
  // 0 means not given; NumberArg accepts nothing below 1, so the two cannot be confused.
  int paletteImage = 0;
  bool paletteOnly = false;
  bool force = false;
  bool fresh = false;  // build: overwrite files others changed
  std::string kind;
  std::string screen = "play";
  int level = 1;
  bool mono = false;
};

int NumberArg(const std::string& option, const std::string& value) {
  try {
    size_t used = 0;
    const int n = std::stoi(value, &used);
    // stoi stops at the first character it cannot use, so "12x" would pass as 12; comparing the
    // used length refuses it. Text without digits and numbers too large for an int throw by
    // themselves and end in the same message.
    if (used != value.size() || n < 1 || n > 1000) throw std::invalid_argument(value);
    return n;
  } catch (const std::exception&) {
    Fail(option + " needs a number from 1, not \"" + value + "\"");
  }
}

Options ParseOptions(const std::vector<std::string>& args) {
  Options options;
  // Starts at 1 because args[0] is the command, which RunArtTool looks at.
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i on to the value, so the loop does not meet it again as an argument. The next word is
    // taken as it is, even if it begins with two dashes.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) Fail(a + " needs a value");
      return args[++i];
    };
    if (a == "--image") {
      options.image = NumberArg(a, value());
      options.imageGiven = true;
    } else if (a == "--palette") {
      options.palettePath = value();
    } else if (a == "--palette-image") {
      options.paletteImage = NumberArg(a, value());
    } else if (a == "--palette-only") {
      options.paletteOnly = true;
    } else if (a == "--force") {
      options.force = true;
    } else if (a == "--fresh") {
      options.fresh = true;
    } else if (a == "--screen") {
      options.screen = value();
    } else if (a == "--level") {
      options.level = NumberArg(a, value());
      if (options.level > 5) Fail("--level needs a number from 1 to 5");
    } else if (a == "--mono") {
      options.mono = true;
    } else if (a == "--kind") {
      options.kind = value();
    } else if (a.rfind("--", 0) == 0) {
      // Has to come after the known options. A word with a single dash passes on as a file name.
      Fail("unknown option " + a);
    } else {
      options.positional.push_back(a);
    }
  }
  return options;
}

// Checks the count before a command indexes positional, which has no check of its own.
void Expect(const Options& options, size_t count, const char* command) {
  if (options.positional.size() != count) {
    Fail(std::string(command) + " takes " + std::to_string(count) + " file names; " + kUsage);
  }
}

// The palette a picture or image is shown with: from --palette (or Pal.pat beside the file),
// image --palette-image (or the one the game uses for that file).
Palette PaletteFor(const std::string& path, const Options& options) {
  const std::string palettePath = options.palettePath.empty()
                                      ? (fs::path(path).parent_path() / "Pal.pat").string()
                                      : options.palettePath;
  const std::optional<Role> role = RoleOf(path);
  // An explicit number wins, then the role's default, then 1 for a file whose name has no role.
  const int n = options.paletteImage > 0 ? options.paletteImage : role ? role->defaultPalette : 1;
  // The palette file's kind follows from its own name; --kind speaks of the file being exported
  // and is not applied here.
  const std::vector<ListImage> images = ListImages(palettePath, KindOf(palettePath, ""));
  // The count is tested first, so that the index is valid when the palette is looked at.
  if (n > static_cast<int>(images.size()) || !images[static_cast<size_t>(n - 1)].palette) {
    Fail(palettePath + " has no palette after image " + std::to_string(n));
  }
  return *images[static_cast<size_t>(n - 1)].palette;
}

// What `build` wrote into a folder last, kept beside the files: one line "NAME SIZE HASH" a file.
// A file that no longer matches its line was written by someone else since (an import, a paint
// program) and is left as it is. A folder without the stamp but with the build's older marker
// ".built" was drawn by the build before it kept stamps: all of it is the build's.
constexpr const char* kStampName = ".drawn";
constexpr const char* kOldBuildMarker = ".built";

// FNV-1a, 64 bits: enough to tell an edited file from the one the build wrote.
uint64_t ContentHash(const Bytes& bytes) {
  uint64_t hash = 14695981039346656037ull;
  // The byte is mixed in before the multiplication, which is what makes this the 1a variant; the
  // other order would give different hashes and no old stamp would match.
  for (uint8_t b : bytes) hash = (hash ^ b) * 1099511628211ull;
  return hash;
}

std::string StampLine(const Bytes& bytes) {
  // Sixteen hex digits and the closing zero.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(ContentHash(bytes)));
  // This is exactly what ReadStamp returns for a name, so the two can be compared as text without
  // being taken apart.
  return std::to_string(bytes.size()) + " " + hex;
}

// A missing stamp file gives an empty map, as if nothing had been recorded.
std::map<std::string, std::string> ReadStamp(const fs::path& file) {
  std::map<std::string, std::string> stamp;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    // The first space ends the name; the rest, size and hash with a space between them, is kept
    // whole.
    const size_t space = line.find(' ');
    if (line.empty() || line[0] == '#' || space == std::string::npos) continue;
    stamp[line.substr(0, space)] = line.substr(space + 1);
  }
  return stamp;
}

void WriteStamp(const fs::path& dir, const std::map<std::string, std::string>& stamp) {
  std::string text =
      "# What zoks-art build last wrote here (name, size, hash); it leaves a file that differs.\n";
  for (const auto& [name, line] : stamp) text += name + " " + line + "\n";
  const fs::path file = dir / kStampName;
  // The new text goes to a neighbouring file that then takes the stamp's place, so a write that
  // breaks off leaves the old stamp intact.
  const fs::path temporary = dir / (std::string(kStampName) + ".new");
  WriteFile(temporary.string(), Bytes(text.begin(), text.end()));
  std::error_code ec;
  fs::rename(temporary, file, ec);
  if (ec) Fail("cannot write " + file.string() + ": " + ec.message());
}

// Draws the artwork into DIR: every file that is missing or still the one it wrote last (all of
// them with --fresh), saying which it left and why.
int Build(const Options& options, std::ostream& out) {
  Expect(options, 1, "build");
  const fs::path dir = options.positional[0];
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) Fail("cannot create " + dir.string() + ": " + ec.message());
  const bool stamped = fs::exists(dir / kStampName);
  // The old marker counts only while there is no stamp; once this build has written one, files are
  // judged one by one.
  const bool drawnBefore = !stamped && fs::exists(dir / kOldBuildMarker);
  std::map<std::string, std::string> stamp = ReadStamp(dir / kStampName);
  int status = 0;
  for (const art::ArtFile& file : art::BuildArtwork()) {
    const fs::path path = dir / file.name;
    if (!options.fresh && !drawnBefore && fs::exists(path)) {
      const Bytes there = ReadFile(path.string());
      const auto last = stamp.find(file.name);
      // A file is left when it differs both from the new drawing and from the last recorded one.
      // One that equals the new drawing but has no record is written again and so enters the
      // stamp.
      if (there != file.bytes && (last == stamp.end() || last->second != StampLine(there))) {
        out << "left " << path.string() << ": "
            << (last == stamp.end() ? "zoks-art did not write it"
                                    : "it was changed since zoks-art wrote it")
            << "; zoks-art build --fresh " << dir.string() << " draws it afresh\n";
        // The old stamp entry stays, so the next build finds the same mismatch and leaves the file
        // again. A file left this way does not change the exit status.
        continue;
      }
    }
    WriteFile(path.string(), file.bytes);
    stamp[file.name] = StampLine(file.bytes);
    const std::optional<Role> role = RoleOf(file.name);
    // An oversized file is written all the same; the message and status 1 tell of it, and the
    // remaining files are still drawn.
    if (role && file.bytes.size() + 4 > role->loadCapacity) {
      out << file.name << ": " << file.bytes.size() << " bytes do not fit " << role->loadBuffer
          << " (" << role->loadCapacity << " bytes with the 4-byte marker)\n";
      status = 1;
    }
  }
  // Comes last, and includes entries read earlier that this run did not touch. If the build fails
  // before this, files already redrawn equal the same drawing next time and are accepted despite
  // their old entries.
  WriteStamp(dir, stamp);
  return status;
}

int Export(const Options& options) {
  Expect(options, 2, "export");
  const std::string& path = options.positional[0];
  const std::string& png = options.positional[1];
  const Kind kind = KindOf(path, options.kind);
  IndexedPicture picture;
  if (kind == Kind::Picture) {
    const Decoded decoded = DecodeWith(ReadFile(path));
    // A whole picture is 4 leading bytes and 320 x 200 = 64,000 pixels, together 64,004; the
    // pixels are taken from offset 4.
    if (decoded.bytes.size() < 64004) {
      Fail(path + " decodes to " + std::to_string(decoded.bytes.size()) +
               " bytes, not a whole picture",
           1);
    }
    const Bytes pixels(decoded.bytes.begin() + 4, decoded.bytes.begin() + 64004);
    picture = ToPng(320, 200, pixels, PaletteFor(path, options));
  } else {
    const std::vector<ListImage> images = ListImages(path, kind);
    if (options.image > static_cast<int>(images.size())) {
      Fail(path + " holds " + std::to_string(images.size()) + " images, not " +
           std::to_string(options.image));
    }
    const ListImage& image = images[static_cast<size_t>(options.image - 1)];
    if (image.width == 0 || image.height == 0) Fail(path + ": the image is empty");
    picture = ToPng(image.width, image.height, image.pixels,
                    image.palette ? *image.palette : PaletteFor(path, options));
  }
  std::string error;
  if (!WriteIndexedPng(png, picture, error)) Fail(error);
  return 0;
}

// The file with one image (or only its palette) replaced, in the form it had.
int Import(const Options& options, std::ostream& out) {
  Expect(options, 2, "import");
  const std::string& png = options.positional[0];
  const std::string& path = options.positional[1];
  IndexedPicture picture;
  std::string error;
  if (!ReadIndexedPng(png, picture, error)) Fail(error);
  const Kind kind = KindOf(path, options.kind);
  Bytes result;
  if (kind == Kind::Picture) {
    if (options.paletteOnly) Fail("a picture has no palette of its own; import into Pal.pat");
    if (picture.width != 320 || picture.height != 200) {
      Fail(png + " is " + std::to_string(picture.width) + " x " + std::to_string(picture.height) +
           "; a picture is 320 x 200");
    }
    // The picture is encoded from the PNG alone, so the target need not exist yet; a list must
    // exist, because its other images are carried over.
    result = EncodePicture(picture.pixels);
  } else {
    std::vector<ListImage> images = ListImages(path, kind);
    if (options.image > static_cast<int>(images.size())) {
      Fail(path + " holds " + std::to_string(images.size()) + " images, not " +
           std::to_string(options.image));
    }
    ListImage& image = images[static_cast<size_t>(options.image - 1)];
    if (options.paletteOnly && !image.palette) {
      Fail(path + ": image " + std::to_string(options.image) + " has no palette chunk");
    }
    if (!options.paletteOnly) {
      // The new image may have another size than the old one; what that does to the file's length
      // is checked below.
      image.width = picture.width;
      image.height = picture.height;
      image.pixels = picture.pixels;
    }
    // A palette chunk is replaced along with the pixels too, since their colour numbers refer to
    // the PNG's palette. An image without a chunk does not gain one.
    if (image.palette) image.palette = FromPng(picture);
    result = kind == Kind::List ? WriteImageList(images) : WritePackedList(images);
    // This limit lies outside the --force test, so it holds even when the buffer checks are
    // waived.
    if (result.size() > 65535) Fail(path + " would be longer than the 65,535 bytes the game reads");
  }
  const std::optional<Role> role = RoleOf(path);
  if (role && !options.force) {
    std::string problem;
    if (result.size() + 4 > role->loadCapacity) {
      problem = std::to_string(result.size() + 4) + " bytes loaded do not fit " + role->loadBuffer +
                " (" + std::to_string(role->loadCapacity) + ")";
    } else if (kind == Kind::Packed) {
      // Fitting when packed says little about the unpacked size, so the new bytes are unpacked
      // again and measured against the second buffer.
      const Unpacked unpacked = UnpackFully(result);
      if (unpacked.length + 4 > role->unpackCapacity) {
        problem = std::to_string(unpacked.length + 4) + " bytes unpacked do not fit " +
                  role->unpackBuffer + " (" + std::to_string(role->unpackCapacity) + ")";
      } else if (unpacked.cut) {
        problem = "more than 65,000 unpacking steps";
      }
    }
    // The existing file is still untouched at this point.
    if (!problem.empty()) Fail(path + " not written: " + problem + "; --force writes it anyway", 1);
  }
  WriteFile(path, result);
  out << path << ": " << result.size() << " bytes\n";
  return 0;
}

std::string Fit(size_t used, size_t capacity, const std::string& buffer) {
  return buffer + ": " + std::to_string(used) + " of " + std::to_string(capacity) + " bytes, " +
         (used <= capacity ? "fits" : "DOES NOT FIT");
}

void DescribeImages(const std::vector<ListImage>& images, std::ostream& out) {
  for (size_t i = 0; i < images.size(); ++i) {
    const ListImage& image = images[i];
    // The set is sorted, so its ends are the lowest and highest colour in use. For an image
    // without pixels it is empty and has no ends to read, hence the test below.
    std::set<int> used(image.pixels.begin(), image.pixels.end());
    out << "  image " << i + 1 << ": " << image.width << " x " << image.height;
    if (!used.empty()) {
      out << ", colours " << *used.begin() << " to " << *used.rbegin() << " (" << used.size()
          << " different)";
    }
    if (image.palette) out << ", followed by a palette chunk";
    out << "\n";
  }
}

int Info(const Options& options, std::ostream& out) {
  Expect(options, 1, "info");
  const std::string& path = options.positional[0];
  const Bytes file = ReadFile(path);
  const Kind kind = KindOf(path, options.kind);
  const std::optional<Role> role = RoleOf(path);
  // Each failed check clears this and the report goes on, so one run shows all the problems; the
  // status follows at the end.
  bool ok = true;
  const char* kindName = kind == Kind::Picture ? "packed picture"
                         : kind == Kind::List  ? "image list"
                                               : "packed image list";
  out << path << ": " << kindName << ", " << file.size() << " bytes\n";
  if (file.size() > kMaxRead) {
    out << "  longer than the " << kMaxRead << " bytes the game reads\n";
    ok = false;
  }
  if (role) {
    out << "  loads into " << Fit(file.size() + 4, role->loadCapacity, role->loadBuffer)
        << " (with the 4-byte marker)\n";
    ok = ok && file.size() + 4 <= role->loadCapacity;
  }
  if (kind == Kind::Picture) {
    const Decoded decoded = DecodeWith(file);
    out << "  decodes to " << decoded.bytes.size() << " bytes"
        << (decoded.wellFormed ? ", well formed" : ", NOT a well-formed picture") << "\n";
    ok = ok && decoded.wellFormed;
    if (decoded.bytes.size() >= 64004) {
      std::set<int> used(decoded.bytes.begin() + 4, decoded.bytes.begin() + 64004);
      out << "  320 x 200 pixels, colours " << *used.begin() << " to " << *used.rbegin() << " ("
          << used.size() << " different)\n";
    }
  } else if (kind == Kind::List) {
    std::vector<ListImage> images;
    std::string error;
    // Here a parse error is part of the report rather than the end of the command.
    if (!ParseImageList(file, images, error)) {
      out << "  " << error << "\n";
      ok = false;
    }
    DescribeImages(images, out);
  } else {
    const Unpacked unpacked = UnpackFully(file);
    out << "  unpacks to " << unpacked.length << " bytes in " << unpacked.steps << " steps"
        << (unpacked.cut ? " (CUT at the 65,000-step limit)" : "") << "\n";
    ok = ok && !unpacked.cut;
    if (role) {
      out << "  unpacks into " << Fit(unpacked.length + 4, role->unpackCapacity, role->unpackBuffer)
          << " (with the marker)\n";
      ok = ok && unpacked.length + 4 <= role->unpackCapacity;
    }
    std::vector<ListImage> images;
    std::string error;
    if (!ParseImageList(unpacked.list, images, error)) {
      out << "  " << error << "\n";
      ok = false;
    }
    DescribeImages(images, out);
  }
  return ok ? 0 : 1;
}

int Raw(const Options& options) {
  Expect(options, 2, "raw");
  const std::string& path = options.positional[0];
  const Bytes file = ReadFile(path);
  const Kind kind = KindOf(path, options.kind);
  Bytes bytes;
  if (kind == Kind::Picture) {
    bytes = DecodeWith(file).bytes;
  } else if (kind == Kind::List) {
    bytes = Loaded(file);
  } else {
    const std::optional<Role> role = RoleOf(path);
    // With a role the output stops at the buffer the game would use; without one the picture
    // buffer is the bound.
    bytes = (role ? UnpackWith(file, role->unpackCapacity) : UnpackFully(file)).list;
  }
  WriteFile(options.positional[1], bytes);
  return 0;
}

int Preview(const Options& options) {
  Expect(options, 2, "preview");
  PreviewScreen screen;
  if (options.screen == "title") {
    screen = PreviewScreen::Title;
  } else if (options.screen == "play") {
    screen = PreviewScreen::Play;
  } else if (options.screen == "board") {
    screen = PreviewScreen::Board;
  } else {
    Fail("unknown --screen " + options.screen + " (title, play or board)");
  }
  IndexedPicture picture;
  std::string error;
  // The level is 1 to 5 on the command line and 0 to 4 for the renderer. The PNG is written after
  // a successful rendering only, and either call leaves its reason in error.
  if (!RenderPreview(options.positional[0], screen, options.level - 1, options.mono, picture,
                     error) ||
      !WriteIndexedPng(options.positional[1], picture, error))
    Fail(error);
  return 0;
}

// The game's icon at SIZE pixels, from the colour zoks and the title's palette in DIR.
int IconCommand(const Options& options) {
  Expect(options, 3, "icon");
  const fs::path dir = options.positional[0];
  // SIZE is a plain argument but gets the same check as an option's number, so it is 1 to 1000.
  const int size = NumberArg("icon SIZE", options.positional[1]);
  std::string error;
  // The icon is drawn from the bytes as the game would have them in memory, with the end marker
  // behind them.
  const Bytes zoks = Loaded(ReadFile((dir / "Ball.pac").string()));
  const Bytes palettes = Loaded(ReadFile((dir / "Pal.pat").string()));
  const std::optional<Icon> icon = DrawIcon(zoks, palettes, size, error);
  if (!icon) Fail((dir / "Ball.pac").string() + ", " + (dir / "Pal.pat").string() + ": " + error);
  if (!WriteRgbaPng(options.positional[2], icon->size, icon->size, icon->rgba, error)) Fail(error);
  return 0;
}

// The game's icon for Windows: every size of kIcoSizes in one .ico file.
int WindowsIconCommand(const Options& options) {
  Expect(options, 2, "windows-icon");
  const fs::path dir = options.positional[0];
  std::string error;
  const Bytes zoks = Loaded(ReadFile((dir / "Ball.pac").string()));
  const Bytes palettes = Loaded(ReadFile((dir / "Pal.pat").string()));
  std::vector<Icon> icons;
  // All sizes are drawn before the file is opened, so a failure at one of them leaves an existing
  // icon file as it was.
  for (const int size : kIcoSizes) {
    std::optional<Icon> icon = DrawIcon(zoks, palettes, size, error);
    if (!icon) Fail((dir / "Ball.pac").string() + ", " + (dir / "Pal.pat").string() + ": " + error);
    icons.push_back(std::move(*icon));
  }
  WriteFile(options.positional[1], IcoFile(icons));
  return 0;
}

}  // namespace

int RunArtTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  try {
    // Usage after a missing command is an error and goes to err with status 2; help that was asked
    // for goes to out with status 0.
    if (args.empty()) Fail(kUsage);
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
      out << kHelp;
      return 0;
    }
    // Options are parsed before the command name is checked, so with both wrong the option is the
    // one reported.
    const Options options = ParseOptions(args);
    const std::string& command = args[0];
    if (command == "build") return Build(options, out);
    if (command == "export") return Export(options);
    if (command == "import") return Import(options, out);
    if (command == "info") return Info(options, out);
    if (command == "raw") return Raw(options);
    if (command == "preview") return Preview(options);
    if (command == "icon") return IconCommand(options);
    if (command == "windows-icon") return WindowsIconCommand(options);
    Fail("unknown command " + command + "; " + kUsage);
  } catch (const Failure& failure) {
    // Failure is not derived from std::exception and needs this handler of its own; without it the
    // throw would leave the function.
    err << "zoks-art: " << failure.message << "\n";
    return failure.status;
  } catch (const std::exception& e) {
    // Catches what the library throws, such as a file system error from fs::exists or a lack of
    // memory, and reports it like unreadable input.
    err << "zoks-art: " << e.what() << "\n";
    return 2;
  }
}

}  // namespace zoks::tools
