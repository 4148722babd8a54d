// The WAV writer of the headless PC.
#include "platform/Wav.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/PlayerFiles.h"

namespace zoks {

namespace {

void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

bool WriteSpeakerWav(const std::string& path, const Speaker& speaker, int64_t endUs,
                     std::string& error, int volume) {
  const int64_t totalUs = std::max(endUs, speaker.QueueEndUs());
  const auto samples = static_cast<uint32_t>(totalUs * kSpeakerSampleRate / 1'000'000);
  std::vector<uint8_t> header;
  header.insert(header.end(), {'R', 'I', 'F', 'F'});
  PutLe(header, 36 + samples * 2, 4);
  header.insert(header.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLe(header, 16, 4);
  PutLe(header, 1, 2);  // PCM
  PutLe(header, 1, 2);  // mono
  PutLe(header, kSpeakerSampleRate, 4);
  PutLe(header, kSpeakerSampleRate * 2, 4);
  PutLe(header, 2, 2);
  PutLe(header, 16, 2);
  header.insert(header.end(), {'d', 'a', 't', 'a'});
  PutLe(header, samples * 2, 4);
  std::string wav(header.begin(), header.end());
  wav.reserve(header.size() + size_t{samples} * 2);

  // Rendered in one-second chunks; each sample depends on its index alone, so the chunks join
  // without a seam.
  std::vector<int16_t> chunk(kSpeakerSampleRate);
  for (uint32_t done = 0; done < samples;) {
    const auto count = static_cast<int>(std::min<uint32_t>(samples - done, kSpeakerSampleRate));
    RenderSpeaker(speaker.Segments(), kSpeakerSampleRate, done, count, chunk.data(), volume);
    for (int i = 0; i < count; ++i) {
      const auto sample = static_cast<uint16_t>(chunk[static_cast<size_t>(i)]);
      wav.push_back(static_cast<char>(sample & 0xFF));
      wav.push_back(static_cast<char>(sample >> 8));
    }
    done += static_cast<uint32_t>(count);
  }
  // Whole or not at all: an old file stays until the new one is complete. A FIFO given on
  // purpose (a player reading the sound) is written as it is read.
  if (WriteWholeFile(FilePlace(path), wav, error, true)) return true;
  // The caller says what could not be written; the reason names the file.
  constexpr std::string_view kPrefix = "cannot write ";
  if (error.starts_with(kPrefix)) error.erase(0, kPrefix.size());
  return false;
}

}  // namespace zoks
