#!/usr/bin/env bash
# Makes the README's screenshots again: runs the show headless on the sample picture with a
# key at retrace 1044, captures it, and writes three retraces as PNG into docs/.
#   bash programs/korvelin-shot/readme_screenshots.sh [BUILD_FOLDER]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)

cmake --build "$build" -j"$(nproc)" --target korvelin korvelin-shot sample_picture
capture=$(mktemp --suffix=.raw)
trap 'rm -f "$capture"' EXIT
(cd "$build/show" && "$build/korvelin" --headless --key-at 1044 --capture "$capture" >/dev/null)
mkdir -p "$root/docs"
# The camera path over the enlarged picture, a stretch effect unfolding, the whole picture.
"$build/programs/korvelin-shot/korvelin-shot" "$capture" \
  600="$root/docs/show-camera-path.png" \
  1020="$root/docs/show-stretch.png" \
  1200="$root/docs/show-whole-picture.png"
