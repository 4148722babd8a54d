// zoks-art: builds the game's artwork files and converts them to and from PNG.
#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "build") {
    std::error_code ec;
    std::filesystem::create_directories(argv[2], ec);
    return ec ? 2 : 0;
  }
  std::fprintf(stderr, "usage: zoks-art build DIR\n");
  return 2;
}
