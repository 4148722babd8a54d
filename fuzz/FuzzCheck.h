// What the fuzz targets share: the check that reports a broken promise of the code under test
// to the fuzzer as a crash, and a private folder for targets that work on files.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#define CHECK(ok)                                                                 \
  do {                                                                            \
    if (!(ok)) {                                                                  \
      std::fprintf(stderr, "%s:%d: CHECK failed: %s\n", __FILE__, __LINE__, #ok); \
      std::abort();                                                               \
    }                                                                             \
  } while (false)

// Makes a private folder named after `name`, on a memory file system where there is one so that
// the targets cost no disk writes. Ends the fuzzer when it cannot be made.
inline std::string MakePrivateFolder(const std::string& name) {
  std::string base = "/dev/shm";
  if (access(base.c_str(), W_OK) != 0) {
    const char* tmp = std::getenv("TMPDIR");
    base = tmp && *tmp ? tmp : "/tmp";
  }
  std::string folder = base + "/zoks-fuzz-" + name + "-XXXXXX";
  if (!mkdtemp(folder.data())) {
    std::perror("zoks fuzz: private folder");
    std::abort();
  }
  return folder;
}
