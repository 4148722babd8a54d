// zoks: the command line, the choice of PC, and the exit status.
#include <cstdio>

int main() {
  std::fprintf(stderr, "zoks: not ready yet\n");
  return 2;
}
