#!/usr/bin/env bash
# Configures the sanitizer build in the folder given (make test-sanitize, fuzz/run-all.sh):
# AddressSanitizer and UndefinedBehaviorSanitizer over everything, the tests included, optimised
# as a release with its debug information so that the fuzzers run at speed. With clang it is
# also the fuzz build: every library instrumented for libFuzzer's coverage and the fuzz targets
# built beside the tests, so the sanitizer tests and the fuzzers share one build. Without clang
# it is a gcc build without the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:?usage: configure-sanitize.sh BUILD_DIR}
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOKS_SANITIZE=ON -DZOKS_TESTS=ON)
if command -v clang++ >/dev/null 2>&1; then
  flags+=(-DCMAKE_CXX_COMPILER=clang++ -DZOKS_FUZZ=ON)
else
  echo "configure-sanitize: no clang++; a gcc sanitizer build without the fuzz targets" >&2
  flags+=(-DZOKS_FUZZ=OFF)
fi
cmake -S . -B "$dir" "${flags[@]}"
