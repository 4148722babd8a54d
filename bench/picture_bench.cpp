// Picture decoding speed: the game's decoder against giflib's on the same 64,004-byte picture
// (a 4-byte header and 320 x 200 pixels), for art-like and for incompressible pictures. Also
// holds the benchmark binary's main, which ends with a summary of the speed ratios.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "gfx/Picture.h"
#include "tests/GifVectors.h"
#include "tests/LzwReference.h"

namespace zoks {
namespace {

using Bytes = std::vector<uint8_t>;

struct Vector {
  Bytes picture;
  Bytes gif;     // the picture as a GIF of one row of 64,004 pixels
  Bytes stream;  // the GIF's bare LZW stream: a packed picture
};

const Vector& PictureVector(bool art) {
  static const std::array<Vector, 2> vectors = [] {
    std::array<Vector, 2> v;
    v[0].picture = gifvectors::NoisePicture(2);
    v[1].picture = gifvectors::ArtLikePicture(1);
    for (Vector& x : v) {
      x.gif = gifvectors::EncodeGifRow(x.picture);
      x.stream = gifvectors::LzwStreamOf(x.gif);
    }
    return v;
  }();
  return vectors[art ? 1 : 0];
}

void Ours(benchmark::State& state, bool art) {
  const Vector& v = PictureVector(art);
  static LzwDecoder decoder;
  Bytes buffer(64782);
  for (auto _ : state) {
    const PictureResult r = DecodePackedPicture(decoder, v.stream, buffer);
    benchmark::DoNotOptimize(r);
    benchmark::ClobberMemory();
  }
  const PictureResult r = DecodePackedPicture(decoder, v.stream, buffer);
  if (!r.wellFormed || !std::equal(v.picture.begin(), v.picture.end(), buffer.begin())) {
    state.SkipWithError("our decoder gave other bytes");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(v.picture.size()));
}

void Giflib(benchmark::State& state, bool art) {
  const Vector& v = PictureVector(art);
  for (auto _ : state) {
    gifvectors::detail::Reader reader{v.gif};
    int error = 0;
    GifFileType* file = DGifOpen(&reader, gifvectors::detail::ReadFromSpan, &error);
    if (DGifSlurp(file) != GIF_OK) state.SkipWithError("giflib failed");
    benchmark::DoNotOptimize(file->SavedImages[0].RasterBits[0]);
    DGifCloseFile(file, &error);
  }
  if (gifvectors::DecodeGif(v.gif) != v.picture) state.SkipWithError("giflib gave other bytes");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(v.picture.size()));
}

// The plain prefix/suffix decoder of the tests, to show what the string copies gain.
void Straightforward(benchmark::State& state, bool art) {
  const Vector& v = PictureVector(art);
  for (auto _ : state) {
    auto r = lzwreference::Decode(v.stream, 64782);
    benchmark::DoNotOptimize(r.bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(v.picture.size()));
}

BENCHMARK_CAPTURE(Ours, art, true);
BENCHMARK_CAPTURE(Giflib, art, true);
BENCHMARK_CAPTURE(Straightforward, art, true);
BENCHMARK_CAPTURE(Ours, noise, false);
BENCHMARK_CAPTURE(Giflib, noise, false);
BENCHMARK_CAPTURE(Straightforward, noise, false);

// The console report, then how many times faster ours decodes than the others.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // With repetitions the median stands for the benchmark; otherwise its one run does.
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        seconds_[name] = run.GetAdjustedCPUTime();
        medians_[name] = true;
      } else if (run.run_type == Run::RT_Iteration && !medians_[name]) {
        seconds_[name] = run.GetAdjustedCPUTime();
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nPicture decoding, ours against the others (CPU time ratio):\n");
    for (const char* picture : {"art", "noise"}) {
      const std::string ours = std::string("Ours/") + picture;
      for (const char* other : {"Giflib", "Straightforward"}) {
        const std::string them = std::string(other) + "/" + picture;
        if (seconds_.count(ours) && seconds_.count(them)) {
          std::printf("  %-6s ours is %.2fx %s\n", picture, seconds_[them] / seconds_[ours], other);
        }
      }
    }
  }

 private:
  std::map<std::string, double> seconds_;
  std::map<std::string, bool> medians_;
};

}  // namespace
}  // namespace zoks

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  zoks::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
