// zoks on a web page: the artwork built into the page, the player's files kept by the browser,
// and the game on the web PC.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "game/Flow.h"
#include "platform/web/WebPc.h"

namespace {

std::string FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The game finds its artwork and Score.dat in the folder it runs in: the player's folder,
// which the browser keeps. The artwork is put there from the page's own copy wherever it
// differs, so a new version of the page brings its new artwork.
bool EnterPlayerFolder() {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const fs::directory_entry& art : fs::directory_iterator(zoks::kWebArtFolder, ec)) {
    const fs::path kept = fs::path(zoks::kWebPlayerFolder) / art.path().filename();
    const std::string bytes = FileBytes(art.path());
    if (FileBytes(kept) == bytes) continue;
    std::ofstream out(kept, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush()) {
      std::cerr << "zoks: cannot put the artwork into " << kept.string() << "\n";
      return false;
    }
  }
  if (ec || ::chdir(zoks::kWebPlayerFolder) != 0) {
    std::cerr << "zoks: cannot use the folder " << zoks::kWebPlayerFolder << ": "
              << (ec ? ec.message() : std::strerror(errno)) << "\n";
    return false;
  }
  return true;
}

}  // namespace

int main() {
  zoks::WebPc pc;
  if (!EnterPlayerFolder()) {
    pc.ShowEnded(2);
    return 2;
  }
  pc.SwitchOn();
  if (const std::optional<uint64_t> seed = pc.PageSeed()) pc.FixSeed(*seed);
  zoks::Zoks z(pc, std::cerr);
  const int status = zoks::RunZoks(z);
  // The table was written into memory; now it goes into the browser's own storage.
  pc.PersistFiles();
  pc.ShowEnded(status);
  return status;
}
