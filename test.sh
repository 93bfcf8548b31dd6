#!/usr/bin/env bash
# Installs what is missing, builds with the sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh
ensure_packages "${TRIVIA_PACKAGES[@]}"

jobs=$(nproc)

# The sanitizer build: every unit, widget and end-to-end test.
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTRIVIA_SANITIZE=ON
cmake --build build/test -j "$jobs"

# The fuzz targets, built with clang and run for a bounded time.
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DTRIVIA_FUZZ=ON
cmake --build build/fuzz -j "$jobs"

status=0
ctest --test-dir build/test --output-on-failure -j "$jobs" || status=1
ctest --test-dir build/fuzz --output-on-failure || status=1
exit $status
