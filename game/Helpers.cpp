// Waits on the clock, key flushes, and the paths of the artwork files.
#include "game/Helpers.h"

namespace zoks {

void WaitSeconds(Zoks& z, double seconds) {
  // The PC's clock never runs backwards or restarts during a run, so a plain difference holds
  // across midnight too.
  const double start = z.pc.Clock();
  while (z.pc.Clock() - start <= seconds) {
  }
}

void FlushKeys(Zoks& z) {
  while (!z.pc.PollKey().empty()) {
  }
}

std::string ArtPath(const Zoks& z, const std::string& name) {
  return z.run.artFolder.Shown(name);
}

char UpperCase(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperCase(std::string text) {
  for (char& c : text) c = UpperCase(c);
  return text;
}

std::string NumberText(int value) {
  return std::to_string(value);
}

}  // namespace zoks
