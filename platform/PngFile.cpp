// PNG reading and writing through libpng, with libpng's errors caught by setjmp/longjmp.
//
// libpng reports a fatal error by jumping back to the setjmp of the call that started it. The
// functions that hold a setjmp therefore keep only plain locals and write their results into
// objects that live outside them, so a jump skips no destructor and loses no value.
#include "platform/PngFile.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/PlayerFiles.h"

namespace zoks {

namespace {

// Where libpng's messages go, and the bytes a memory read takes from.
struct PngContext {
  // Holds the reason for a failure from either side: OnPngError copies libpng's text here, and
  // ReadPng formats its own refusal here. An empty string means nobody gave a reason, and a
  // general one is returned instead. The functions may return a pointer into this array, so the
  // context must outlive their result.
  char message[200] = {};
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t at = 0;
};

// libpng requires that its error handler never returns. The text is copied first, cut to fit if
// need be, because libpng's own message need not last beyond the jump.
void OnPngError(png_structp png, png_const_charp message) {
  auto* context = static_cast<PngContext*>(png_get_error_ptr(png));
  if (context) {
    std::snprintf(context->message, sizeof context->message, "%s", message ? message : "error");
  }
  png_longjmp(png, 1);
}

// Warnings are dropped on purpose; with no handler given, libpng would print them to stderr.
void OnPngWarning(png_structp, png_const_charp) {}

// Keeps `at` no greater than `size`, so the subtraction below cannot wrap. With size 100 and at
// 96, a request for 8 bytes exceeds the 4 left and is refused before anything is copied or `at`
// moves.
void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* context = static_cast<PngContext*>(png_get_io_ptr(png));
  if (length > context->size - context->at) png_error(png, "the file ends too early");
  std::memcpy(out, context->data + context->at, length);
  context->at += length;
}

// The part of a read that libpng may jump out of. `picture` and `rows` belong to the caller.
// Returns an empty string on success, else the reason.
const char* ReadPng(PngContext& context, IndexedPicture& picture, std::vector<png_bytep>& rows) {
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &context, OnPngError, OnPngWarning);
  if (!png) return "libpng could not start";
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return "libpng could not start";
  }
  // setjmp returns 0 when it is set and nonzero when libpng jumps back, so this block is the
  // single cleanup path for each failure below it. It has to come before the first call that may
  // raise an error.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return context.message[0] ? context.message : "damaged PNG file";
  }
  // Both limits must be set before png_read_info, which is where libpng meets the header and the
  // chunks. A chunk may take at most 8 x 1048576 = 8388608 bytes of memory, so a small file cannot
  // ask for a huge allocation.
  png_set_user_limits(png, kMaxPngSide, kMaxPngSide);
  png_set_chunk_malloc_max(png, 8u << 20);
  png_set_read_fn(png, &context, ReadFromMemory);
  png_read_info(png, info);

  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  const int colourType = png_get_color_type(png, info);
  const int bitDepth = png_get_bit_depth(png, info);
  if (colourType != PNG_COLOR_TYPE_PALETTE) {
    std::snprintf(context.message, sizeof context.message,
                  "not a palette PNG (colour type %d); save it as 8-bit indexed colour",
                  colourType);
    // Jumps directly, without OnPngError, since the message with the colour type is already in the
    // context.
    png_longjmp(png, 1);
  }
  if (width == 0 || height == 0 || width > kMaxPngSide || height > kMaxPngSide) {
    png_error(png, "picture size out of range");
  }
  // The transformations must be requested before png_read_update_info, which works out the row
  // layout they produce.
  if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) png_set_interlace_handling(png);
  if (bitDepth < 8) png_set_packing(png);  // one index per byte, values unchanged
  png_read_update_info(png, info);
  // The rows below are exactly `width` bytes apart, so libpng must write no more than that to
  // each. A 4-bit picture 320 wide takes 160 bytes a row in the file but 320 after unpacking,
  // which passes.
  if (png_get_rowbytes(png, info) != width) png_error(png, "unexpected row layout");

  png_colorp entries = nullptr;
  int count = 0;
  // Entries the file leaves out stay black: with a 16-colour palette, bytes 0 to 47 are filled and
  // 48 to 767 remain 0.
  picture.palette.fill(0);
  if (png_get_PLTE(png, info, &entries, &count) & PNG_INFO_PLTE) {
    for (int i = 0; i < count && i < 256; ++i) {
      picture.palette[3 * i] = entries[i].red;
      picture.palette[3 * i + 1] = entries[i].green;
      picture.palette[3 * i + 2] = entries[i].blue;
    }
  }
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  picture.pixels.assign(static_cast<size_t>(width) * height, 0);
  rows.resize(height);
  // Each row points into the picture's own pixels, so libpng decodes in place without a second
  // copy. The pixels must not be resized between here and the end of the read.
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = picture.pixels.data() + y * width;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return "";
}

void WriteToFile(png_structp png, png_bytep data, png_size_t length) {
  auto* file = static_cast<std::FILE*>(png_get_io_ptr(png));
  if (std::fwrite(data, 1, length, file) != length) png_error(png, "write failed");
}

// libpng calls this when it wants output pushed out. The result is not looked at here; WriteAny
// learns of late errors from fclose.
void FlushFile(png_structp png) {
  std::fflush(static_cast<std::FILE*>(png_get_io_ptr(png)));
}

// The part of a write that libpng may jump out of; everything it uses belongs to the caller.
const char* WritePng(PngContext& context, std::FILE* file, int width, int height, int colourType,
                     const png_color* palette, png_bytep* rows) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &context, OnPngError, OnPngWarning);
  if (!png) return "libpng could not start";
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return "libpng could not start";
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return context.message[0] ? context.message : "PNG write failed";
  }
  png_set_write_fn(png, file, WriteToFile, FlushFile);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Only the indexed writer passes a palette, and then all 256 entries are written, used or not;
  // the RGB and RGBA writers pass null.
  if (palette) png_set_PLTE(png, info, palette, 256);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return "";
}

// Shared end of the three writers. It builds the row pointers, owns the file and the context, and
// lets WritePng do the part that may jump. The caller must have checked that `pixels` holds height
// x rowBytes bytes, since only the sides are checked here.
bool WriteAny(const std::string& path, int width, int height, int colourType,
              const png_color* palette, const uint8_t* pixels, size_t rowBytes,
              std::string& error) {
  if (width <= 0 || height <= 0 || width > kMaxPngSide || height > kMaxPngSide) {
    error = "picture size out of range";
    return false;
  }
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    // libpng's interface takes non-const rows, although it only reads them when writing.
    rows[static_cast<size_t>(y)] =
        const_cast<png_bytep>(pixels + static_cast<size_t>(y) * rowBytes);
  }
  std::FILE* file = OpenForWriting(path);
  if (!file) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  PngContext context;
  const char* failure = WritePng(context, file, width, height, colourType, palette, rows.data());
  std::string reason = failure;
  // fclose comes first in the condition so that the file is closed on success and failure alike.
  // It also writes out what is still buffered, so a full disk may show only here; an earlier
  // reason is kept because it is nearer the cause.
  if (std::fclose(file) != 0 && reason.empty()) reason = "write failed";
  if (!reason.empty()) {
    error = path + ": " + reason;
    // Removes the incomplete file after closing it, as Windows does not normally delete a file
    // that is still open.
    std::remove(path.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool WriteIndexedPng(const std::string& path, const IndexedPicture& picture, std::string& error) {
  // Negative sides count as 0, so that -1 x -1 cannot pass for a single pixel. An empty 0 x 0
  // picture matches here and is then refused by WriteAny.
  if (picture.pixels.size() != static_cast<size_t>(picture.width > 0 ? picture.width : 0) *
                                   static_cast<size_t>(picture.height > 0 ? picture.height : 0)) {
    error = "picture size does not match its pixels";
    return false;
  }
  png_color palette[256];
  for (int i = 0; i < 256; ++i) {
    palette[i].red = picture.palette[3 * i];
    palette[i].green = picture.palette[3 * i + 1];
    palette[i].blue = picture.palette[3 * i + 2];
  }
  return WriteAny(path, picture.width, picture.height, PNG_COLOR_TYPE_PALETTE, palette,
                  picture.pixels.data(), static_cast<size_t>(picture.width), error);
}

bool WriteRgbPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                 std::string& error) {
  // The signs are tested before the casts: as size_t, -1 times -1 wraps round to 1, and three
  // bytes would then seem to fit.
  if (width <= 0 || height <= 0 ||
      rgb.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
    error = "picture size does not match its pixels";
    return false;
  }
  return WriteAny(path, width, height, PNG_COLOR_TYPE_RGB, nullptr, rgb.data(),
                  static_cast<size_t>(width) * 3, error);
}

bool WriteRgbaPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                  std::string& error) {
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    error = "picture size does not match its pixels";
    return false;
  }
  return WriteAny(path, width, height, PNG_COLOR_TYPE_RGBA, nullptr, rgba.data(),
                  static_cast<size_t>(width) * 4, error);
}

bool ReadIndexedPngFromMemory(std::span<const uint8_t> bytes, IndexedPicture& picture,
                              std::string& error) {
  // The length is tested first because png_sig_cmp reads eight bytes. The signature is only looked
  // at, not consumed: the context starts at 0 and libpng reads it again.
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
    error = "not a PNG file";
    return false;
  }
  PngContext context;
  context.data = bytes.data();
  context.size = bytes.size();
  std::vector<png_bytep> rows;
  // Decoding into a local picture leaves the caller's untouched when the file turns out damaged
  // halfway through.
  IndexedPicture result;
  const char* failure = ReadPng(context, result, rows);
  if (failure[0]) {
    // Copies the text while `context`, which may own it, is still alive.
    error = failure;
    return false;
  }
  picture = std::move(result);
  return true;
}

bool ReadIndexedPng(const std::string& path, IndexedPicture& picture, std::string& error) {
  std::ifstream in(Utf8Path(path), std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "cannot read " + path;
    return false;
  }
  // Puts the path before the reason, giving for example "a.png: not a PNG file".
  if (!ReadIndexedPngFromMemory(bytes, picture, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace zoks
