#!/usr/bin/env bash
# Installs what is missing, builds Keyloom and starts the desktop program
# from its application bundle, where it finds its icon, word lists and worker.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
exec build/Keyloom.app/Contents/MacOS/Keyloom "$@"
