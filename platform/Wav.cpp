// The WAV writer of the headless PC.
#include "platform/Wav.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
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
  std::FILE* file = OpenForWriting(path);
  if (!file) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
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
  bool ok = std::fwrite(header.data(), 1, header.size(), file) == header.size();

  // Rendered in one-second chunks; each sample depends on its index alone, so the chunks join
  // without a seam.
  std::vector<int16_t> chunk(kSpeakerSampleRate);
  std::vector<uint8_t> bytes;
  for (uint32_t done = 0; ok && done < samples;) {
    const auto count = static_cast<int>(std::min<uint32_t>(samples - done, kSpeakerSampleRate));
    RenderSpeaker(speaker.Segments(), kSpeakerSampleRate, done, count, chunk.data(), volume);
    bytes.clear();
    for (int i = 0; i < count; ++i)
      PutLe(bytes, static_cast<uint16_t>(chunk[static_cast<size_t>(i)]), 2);
    ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    done += static_cast<uint32_t>(count);
  }
  if (std::fclose(file) != 0) ok = false;
  if (!ok) error = path + ": " + std::strerror(errno);
  return ok;
}

}  // namespace zoks
