// The fuzz targets' check: a broken promise of the code under test is said on stderr, then
// reported to the fuzzer as a crash.
#pragma once

#include <cstdio>
#include <cstdlib>

#define CHECK(ok)                                                                 \
  do {                                                                            \
    if (!(ok)) {                                                                  \
      std::fprintf(stderr, "%s:%d: CHECK failed: %s\n", __FILE__, __LINE__, #ok); \
      std::abort();                                                               \
    }                                                                             \
  } while (false)
