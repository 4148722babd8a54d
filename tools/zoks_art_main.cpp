// zoks-art: builds the game's artwork files and converts them to and from PNG.
#include <iostream>
#include <string>
#include <vector>

#include "tools/Converter.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return zoks::tools::RunArtTool(args, std::cout, std::cerr);
}
