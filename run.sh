#!/usr/bin/env bash
# Installs what is missing, builds the editor and the checker (release build) and starts the editor.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh
build_release_program
exec build/release/app/quembar-trivia "$@"
