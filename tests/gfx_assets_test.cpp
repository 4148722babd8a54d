// Artwork files: where the loader puts "*EOF" for every kind of file, and the run-length steps
// of packed image lists.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "gfx/AssetFile.h"
#include "tests/TestKit.h"

namespace zoks {
namespace {

namespace fs = std::filesystem;

using test::Bytes;
// Output buffers are filled with this value before a call, so a byte that no longer holds it was
// written. It is none of the four marker bytes, so a marker put too far along cannot pass for
// untouched space.
constexpr uint8_t kUntouched = 0x5A;

// Takes its argument by value, so the caller's bytes stay as they are. The tests use it both ways:
// to build packed input as the loader would leave it, and to build the output expected from a
// call.
Bytes WithMarker(Bytes b) {
  b.insert(b.end(), {0x2A, 0x45, 0x4F, 0x46});
  return b;
}

// A folder of its own for each test's files, removed afterwards.
class AssetFolder : public testing::Test {
 protected:
  std::string Write(const std::string& name, const Bytes& content) {
    const fs::path p = dir_ / name;
    test::WriteBytes(p, content);
    return p.string();
  }
  // Only forms the name and creates nothing, which is how a test gets the name of a file that does
  // not exist.
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  test::ScratchFolder scratch_{"assets"};
  // Must stay declared after scratch_: members are initialised in declaration order, and this one
  // reads the scratch folder's path.
  fs::path dir_ = scratch_.Path();
};

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Neighbouring bytes differ (3, 10, 17 and so on) and the sequence repeats only after 256 bytes,
// so content that is shifted or has a gap shows up in the comparison, unless the shift is a
// multiple of 256.
Bytes Counting(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + 3);
  return b;
}

// The bytes kept are the smallest of the file's size, the capacity less 4 for the marker, and
// 65535. The result is Truncated when that is less than the file: 61 bytes into 64 keep 60, and
// 70000 bytes into 70100 keep 65535 although there is room for 70096.
TEST_F(AssetFolder, LoaderPutsTheMarkerBehindWhatItRead) {
  struct Case {
    const char* what;
    long fileSize;  // -1: no such file; -2: the name is a folder
    size_t capacity;
    LoadResult result;
    size_t bytesKept;  // file bytes in the buffer, the marker right behind them
  };
  const Case cases[] = {
      {"missing file", -1, 64, LoadResult::Missing, 0},
      {"folder as the name", -2, 64, LoadResult::Missing, 0},
      {"empty file", 0, 64, LoadResult::Loaded, 0},
      {"10-byte file", 10, 64, LoadResult::Loaded, 10},
      {"file and marker fill the buffer exactly", 60, 64, LoadResult::Loaded, 60},
      {"one byte too long for the buffer", 61, 64, LoadResult::Truncated, 60},
      {"much longer than the buffer", 1000, 20, LoadResult::Truncated, 16},
      {"buffer with room for the marker only", 5, 4, LoadResult::Truncated, 0},
      {"empty file in a marker-sized buffer", 0, 4, LoadResult::Loaded, 0},
      {"largest file read whole", 65535, 70000, LoadResult::Loaded, 65535},
      {"longer than one read", 70000, 70100, LoadResult::Truncated, 65535},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A negative size gives empty content, so the same check below then expects the bare marker at
    // the start of the buffer: a missing file still leaves a valid end.
    const Bytes content = c.fileSize >= 0 ? Counting(static_cast<size_t>(c.fileSize)) : Bytes{};
    std::string name = Path("absent.pac");
    if (c.fileSize >= 0) name = Write("art.pac", content);
    if (c.fileSize == -2) {
      name = Path("folder.pac");
      fs::create_directories(name);
    }
    // Exactly the capacity, so AddressSanitizer sees any write past it.
    Bytes buffer(c.capacity, kUntouched);
    // The buffer is passed at its full size; the loader itself has to hold back the four bytes for
    // the marker.
    EXPECT_EQ(LoadAssetFile(name, buffer), c.result);
    const Bytes want = WithMarker(Bytes(content.begin(), content.begin() + c.bytesKept));
    ASSERT_TRUE(std::equal(want.begin(), want.end(), buffer.begin()));
    for (size_t i = want.size(); i < buffer.size(); ++i) ASSERT_EQ(buffer[i], kUntouched) << i;
  }
}

TEST_F(AssetFolder, AnyPathTheSystemAcceptsIsLoaded) {
  // Folders nested until the path is far longer than any fixed name buffer would hold.
  fs::path deep = dir_;
  while (deep.string().size() < 300) deep /= std::string(40, 'd');
  // Every folder on the way has to exist, or the long path would be Missing for the wrong reason.
  // Each name has 40 characters, below the usual limit for one name, so only the whole path is
  // long.
  fs::create_directories(deep);
  const std::string longPath = (deep / "Pal.pat").string();
  const std::string beyondTheSystem = (deep / "x").string() + std::string(5000, 'x');
  const std::string nameTooLongForAFolder = (deep / std::string(300, 'n')).string();
  // The zero is added as a single char because a "\0" literal would add nothing. The string then
  // goes on past the zero, while a C-style open would stop there and look up a shorter name.
  const std::string withZero = longPath.substr(0, 40) + '\0' + "x";
  // The temporary stream closes at the end of this statement, so the ten bytes are in the file
  // before the first load.
  std::ofstream(longPath, std::ios::binary).write("0123456789", 10);

  struct Case {
    const char* what;
    std::string name;
    LoadResult result;
  };
  const Case cases[] = {
      {"a path of over 300 characters", longPath, LoadResult::Loaded},
      {"a path longer than the system takes", beyondTheSystem, LoadResult::Missing},
      {"a file name longer than a folder takes", nameTooLongForAFolder, LoadResult::Missing},
      {"an empty name", "", LoadResult::Missing},
      {"a name with a NUL inside", withZero, LoadResult::Missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.what << " (" << c.name.size() << " characters)");
    Bytes buffer(32, kUntouched);
    EXPECT_EQ(LoadAssetFile(c.name, buffer), c.result);
    const size_t kept = c.result == LoadResult::Loaded ? 10 : 0;
    const Bytes want = WithMarker(Bytes(reinterpret_cast<const uint8_t*>("0123456789"),
                                        reinterpret_cast<const uint8_t*>("0123456789") + kept));
    ASSERT_TRUE(std::equal(want.begin(), want.end(), buffer.begin()));
    for (size_t i = want.size(); i < buffer.size(); ++i) ASSERT_EQ(buffer[i], kUntouched) << i;
  }
}

// The file exists and can be read, yet the result is Missing, because a marker of four bytes
// cannot fit. A capacity of exactly 4 is handled differently: the test above expects Truncated and
// a bare marker there.
TEST_F(AssetFolder, BufferTooSmallForTheMarkerIsLeftAlone) {
  const std::string name = Write("art.pac", Counting(10));
  for (const size_t capacity : {0u, 1u, 3u}) {
    Bytes buffer(capacity, kUntouched);
    EXPECT_EQ(LoadAssetFile(name, buffer), LoadResult::Missing);
    EXPECT_EQ(buffer, Bytes(capacity, kUntouched));
  }
}

TEST_F(AssetFolder, ALoadedPackedFileUnpacksUpToItsAppendedMarker) {
  const std::string name = Write("ball.pac", {0xC3, 0x07, 0x05});
  Bytes packed(32, kUntouched);
  ASSERT_EQ(LoadAssetFile(name, packed), LoadResult::Loaded);
  // The whole 32-byte buffer is handed over as packed data, filler included, so it is the appended
  // marker and not the buffer's length that ends the unpacking.
  Bytes list(32, kUntouched);
  // C3h 07h gives three 07h, 05h stands for itself, and the marker's star is unpacked as a literal
  // before EOF stops the walk: 3 + 1 + 1 = 5. The marker written behind the list is not counted,
  // which is why two stars follow each other in the expected bytes.
  EXPECT_EQ(UnpackImageList(packed, list), 5u);
  const Bytes want = {0x07, 0x07, 0x07, 0x05, 0x2A, 0x2A, 0x45, 0x4F, 0x46};
  EXPECT_TRUE(std::equal(want.begin(), want.end(), list.begin()));
  EXPECT_EQ(list[want.size()], kUntouched);
}

TEST(RunLengthSteps, EachStepWritesItsBytes) {
  struct Case {
    const char* what;
    Bytes packed;
    // Includes the four bytes of the marker, so at most capacity - 4 bytes can be unpacked: a run
    // of 63 into a list of 10 leaves 6.
    size_t capacity;
    Bytes unpacked;  // before the marker
  };
  // A byte of C0h or more is a run: its low six bits are the count and the next byte is the value.
  // A lower byte is a literal. EOF ends the stream only where a step begins, so in C2h 45h 4Fh 46h
  // the 45h is taken as the run's value and 4Fh 46h remain as literals.
  const Case cases[] = {
      {"run, literal, the star of the marker",
       WithMarker({0xC3, 0x07, 0x05}),
       64,
       {0x07, 0x07, 0x07, 0x05, 0x2A}},
      {"a count-0 run writes nothing and takes its value byte",
       WithMarker({0xC0, 0x09}),
       64,
       {0x2A}},
      {"BFh is the highest literal", WithMarker({0xBF}), 64, {0xBF, 0x2A}},
      {"a run of one stores a byte of C0h or more", WithMarker({0xC1, 0xC5}), 64, {0xC5, 0x2A}},
      {"a run's value may be 45h",
       WithMarker({0xC2, 0x45, 0x4F, 0x46, 0x01}),
       64,
       {0x45, 0x45, 0x4F, 0x46, 0x01, 0x2A}},
      {"EOG is three literals", WithMarker({0x45, 0x4F, 0x47}), 64, {0x45, 0x4F, 0x47, 0x2A}},
      {"the longest run", WithMarker({0xFF, 0x11}), 80, Concat(Bytes(63, 0x11), {0x2A})},
      {"EOF at the very start", {0x45, 0x4F, 0x46}, 64, {}},
      {"an empty loaded file leaves the star", WithMarker({}), 64, {0x2A}},
      {"EOF inside the file ends it early", {0x01, 0x45, 0x4F, 0x46, 0x02}, 64, {0x01}},
      {"no EOF: the packed buffer's end", {0x01, 0x02, 0xC2, 0x03}, 64, {0x01, 0x02, 0x03, 0x03}},
      {"a run without its value byte at the end", {0x01, 0xC5}, 64, {0x01}},
      {"EO at the end are literals", {0x45, 0x4F}, 64, {0x45, 0x4F}},
      {"nothing to unpack", {}, 64, {}},
      {"a run larger than the list stops at its room", WithMarker({0xFF, 0x11}), 10,
       Bytes(6, 0x11)},
      {"literals beyond the room are dropped", WithMarker({1, 2, 3, 4, 5, 6}), 7, {1, 2, 3}},
      {"room for the marker only", WithMarker({0xC3, 0x07}), 4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both buffers exactly as long as they are, so AddressSanitizer sees any step past them.
    Bytes list(c.capacity, kUntouched);
    EXPECT_EQ(UnpackImageList(c.packed, list), c.unpacked.size());
    const Bytes want = WithMarker(c.unpacked);
    // Has to come before the comparison, because std::equal is given no end for the list and would
    // read past a shorter one.
    ASSERT_LE(want.size(), list.size());
    EXPECT_TRUE(std::equal(want.begin(), want.end(), list.begin()));
    for (size_t i = want.size(); i < list.size(); ++i) ASSERT_EQ(list[i], kUntouched) << i;
  }
}

TEST(RunLengthSteps, ListBufferTooSmallForTheMarkerIsLeftAlone) {
  const Bytes packed = WithMarker({0xC3, 0x07});
  for (const size_t capacity : {0u, 1u, 3u}) {
    Bytes list(capacity, kUntouched);
    // A return of 0 also occurs for an empty stream, but there the marker is written; here the
    // untouched bytes tell the two apart.
    EXPECT_EQ(UnpackImageList(packed, list), 0u);
    EXPECT_EQ(list, Bytes(capacity, kUntouched));
  }
}

// A stream of more than 65,000 steps is cut after its 65,000th step, whatever the steps write.
TEST(RunLengthSteps, CutAfter65000Steps) {
  struct Case {
    const char* what;
    Bytes step;
    size_t steps;
    Bytes tail;  // steps after the repeated ones
    size_t unpacked;
  };
  // A step is one literal or one whole run, even one with count 0. With 64999 empty runs the
  // tail's 02h is step 65000 and is written, but the marker's star would be step 65001 and is not,
  // so the result is 1.
  const Case cases[] = {
      {"literals", {0x01}, 65010, {}, 65000},
      {"literals, the last that fits", {0x01}, 64999, {0x02}, 65000},
      {"empty runs count as steps", {0xC0, 0x07}, 65000, {0x02}, 0},
      {"empty runs, one step left", {0xC0, 0x07}, 64999, {0x02}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes packed;
    for (size_t i = 0; i < c.steps; ++i) packed.insert(packed.end(), c.step.begin(), c.step.end());
    packed.insert(packed.end(), c.tail.begin(), c.tail.end());
    packed = WithMarker(packed);
    // Leaves room for 69996 bytes, so what cuts the output is the number of steps and not the size
    // of the list.
    Bytes list(70000, kUntouched);
    ASSERT_EQ(UnpackImageList(packed, list), c.unpacked);
    const uint8_t marker[4] = {0x2A, 0x45, 0x4F, 0x46};
    // The marker follows the last byte written even when the stream is cut before its own EOF.
    EXPECT_EQ(0, std::memcmp(list.data() + c.unpacked, marker, 4));
    EXPECT_EQ(list[c.unpacked + 4], kUntouched);
  }
}

}  // namespace
}  // namespace zoks
