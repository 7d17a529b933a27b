#!/usr/bin/env bash
# Makes docs/screenshot-light.png and docs/screenshot-dark.png: builds the
# screenshot program and runs it on a virtual X server, with a throw-away
# home folder so that no real settings or log are touched.
#
# Usage: tools/screenshots.sh [BUILD-FOLDER] [NUMBER]
# The build folder defaults to build/ (configured for Release when new).
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build}"
number="${2:-3569377}"

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
else
  cmake -S . -B "$build" >/dev/null
fi
cmake --build "$build" --target keyloomScreenshots

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/home/.config" "$home/home/.local/share" "$home/home/.local/state" \
         "$home/home/.cache" "$home/runtime"
chmod 700 "$home/runtime"
mkdir -p docs

env HOME="$home/home" \
    XDG_CONFIG_HOME="$home/home/.config" \
    XDG_DATA_HOME="$home/home/.local/share" \
    XDG_STATE_HOME="$home/home/.local/state" \
    XDG_CACHE_HOME="$home/home/.cache" \
    XDG_RUNTIME_DIR="$home/runtime" \
    QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$build/bin/keyloomScreenshots" docs "$number"
