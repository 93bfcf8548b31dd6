#!/usr/bin/env bash
# Builds a release build and runs every benchmark; each prints its ratios
# against a baseline measured in the same run.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh
ensure_packages "${TRIVIA_PACKAGES[@]}"

cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRIVIA_BUILD_TESTS=OFF
cmake --build build/bench -j "$(nproc)"

for bench in $(find build/bench/bench -maxdepth 2 -type f -executable -name 'bench_*' | sort); do
  echo "== $bench"
  "$bench" "$@"
done
