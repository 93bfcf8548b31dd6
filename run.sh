#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts the editor.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
ensure_packages "${TRIVIA_PACKAGES[@]}"

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRIVIA_BUILD_TESTS=OFF
cmake --build build/release -j "$(nproc)" --target quembar-trivia
exec build/release/app/quembar-trivia "$@"
