// Picture decoding speed: the game's LZW decoder against giflib's, stb_image's and the plain
// prefix/suffix decoder of the tests, on the game's own six
// pictures as the artwork builder packs them and on an incompressible picture. Also holds the
// benchmark binary's main, which ends with a summary of the speed ratios.
#include <benchmark/benchmark.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "gfx/Picture.h"
#include "tests/GifVectors.h"
#include "tests/LzwReference.h"
#include "tools/Art.h"

namespace zoks {
namespace {

using Bytes = std::vector<uint8_t>;
constexpr size_t kBufferBytes = 64782;  // the game's picture buffer

struct Vector {
  std::string name;
  Bytes stream;   // the packed picture
  Bytes gif;      // the same codes framed as a GIF of one row, for giflib
  Bytes picture;  // what it decodes to: the 4-byte header and the 320 x 200 pixels
};

const std::vector<Vector>& Vectors() {
  static const std::vector<Vector> vectors = [] {
    std::vector<Vector> v;
    for (const tools::art::ArtFile& file : tools::art::BuildArtwork()) {
      if (file.name.rfind("Pic", 0) != 0) continue;
      Vector x;
      x.name = file.name.substr(0, file.name.find('.'));
      x.stream = file.bytes;
      const lzwreference::Result plain = lzwreference::Decode(x.stream, kBufferBytes);
      if (!plain.wellFormed) throw std::runtime_error(file.name + " does not decode");
      x.picture = plain.bytes;
      x.gif = gifvectors::GifOfStream(x.stream, x.picture.size());
      v.push_back(std::move(x));
    }
    Vector noise;
    noise.name = "noise";
    noise.picture = gifvectors::NoisePicture(2);
    noise.gif = gifvectors::EncodeGifRow(noise.picture);
    noise.stream = gifvectors::LzwStreamOf(noise.gif);
    v.push_back(std::move(noise));
    return v;
  }();
  return vectors;
}

bool Same(const Bytes& picture, const Bytes& buffer, size_t decoded) {
  return decoded == picture.size() && std::equal(picture.begin(), picture.end(), buffer.begin());
}

void Ours(benchmark::State& state, const Vector& v) {
  static LzwDecoder decoder;
  Bytes buffer(kBufferBytes);
  for (auto _ : state) {
    const PictureResult r = DecodePackedPicture(decoder, v.stream, buffer);
    benchmark::DoNotOptimize(r);
    benchmark::ClobberMemory();
  }
  const PictureResult r = DecodePackedPicture(decoder, v.stream, buffer);
  if (!r.wellFormed || !Same(v.picture, buffer, r.decodedBytes)) {
    state.SkipWithError("our decoder gave other bytes");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(v.picture.size()));
}

// stb_image on the same one-row GIF as giflib. Its palette is grey (colour i is i, i, i), so
// one grey channel gives back the colour numbers.
void StbImage(benchmark::State& state, const Vector& v) {
  auto decode = [&v] {
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(v.gif.data(), static_cast<int>(v.gif.size()), &width,
                                            &height, &channels, 1);
    Bytes out;
    if (pixels) out.assign(pixels, pixels + static_cast<size_t>(width) * height);
    stbi_image_free(pixels);
    return out;
  };
  for (auto _ : state) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(v.gif.data(), static_cast<int>(v.gif.size()), &width,
                                            &height, &channels, 1);
    if (!pixels) state.SkipWithError("stb_image failed");
    benchmark::DoNotOptimize(pixels);
    stbi_image_free(pixels);
  }
  if (decode() != v.picture) state.SkipWithError("stb_image gave other bytes");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(v.picture.size()));
}

void Giflib(benchmark::State& state, const Vector& v) {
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
void Straightforward(benchmark::State& state, const Vector& v) {
  for (auto _ : state) {
    auto r = lzwreference::Decode(v.stream, kBufferBytes);
    benchmark::DoNotOptimize(r.bytes.data());
  }
  if (lzwreference::Decode(v.stream, kBufferBytes).bytes != v.picture) {
    state.SkipWithError("the plain decoder gave other bytes");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(v.picture.size()));
}

struct Decoder {
  const char* name;
  void (*run)(benchmark::State&, const Vector&);
};
const std::vector<Decoder>& Decoders() {
  static const std::vector<Decoder> decoders = {
      {"Ours", Ours},
      {"Giflib", Giflib},
      {"StbImage", StbImage},
      {"Straightforward", Straightforward},
  };
  return decoders;
}

void RegisterPictureBenchmarks() {
  for (const Vector& v : Vectors()) {
    for (const Decoder& d : Decoders()) {
      benchmark::RegisterBenchmark((std::string(d.name) + "/" + v.name).c_str(),
                                   [&v, run = d.run](benchmark::State& s) { run(s, v); });
    }
  }
}

// The console report, then how many times faster ours decodes than each of the others.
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
    std::printf("\nPicture decoding, how many times faster ours is (CPU time ratio):\n");
    std::printf("  %-8s", "");
    for (const Decoder& d : Decoders()) {
      if (std::string(d.name) != "Ours") std::printf(" %16s", d.name);
    }
    std::printf("\n");
    std::map<std::string, double> lowest;  // over the game's pictures
    for (const Vector& v : Vectors()) {
      const std::string ours = "Ours/" + v.name;
      std::printf("  %-8s", v.name.c_str());
      for (const Decoder& d : Decoders()) {
        if (std::string(d.name) == "Ours") continue;
        const std::string them = std::string(d.name) + "/" + v.name;
        if (!seconds_.count(ours) || !seconds_.count(them)) {
          std::printf(" %16s", "-");
          continue;
        }
        const double ratio = seconds_[them] / seconds_[ours];
        std::printf(" %15.2fx", ratio);
        if (v.name.rfind("Pic", 0) == 0) {
          auto [at, fresh] = lowest.emplace(d.name, ratio);
          if (!fresh) at->second = std::min(at->second, ratio);
        }
      }
      std::printf("\n");
    }
    if (!lowest.empty()) {
      std::printf("  %-8s", "Pic1-6");
      for (const Decoder& d : Decoders()) {
        if (std::string(d.name) == "Ours") continue;
        if (lowest.count(d.name)) {
          std::printf(" %9s %.2fx", "lowest", lowest[d.name]);
        } else {
          std::printf(" %16s", "-");
        }
      }
      std::printf("\n");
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
  zoks::RegisterPictureBenchmarks();
  zoks::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
