#!/usr/bin/env bash
# cmake --install into a temporary prefix: every file in its place, and the installed korvelin
# shows its installed sample picture from any folder, through to the closing text.
#   bash install_test.sh BUILD_FOLDER
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
expected="bin/korvelin
bin/korvelin-convert
bin/korvelin-shot
share/applications/korvelin.desktop
share/korvelin/KORVELIN.BIN
share/korvelin/KORVELIN.COM
share/korvelin/KORVELIN.PAL
share/man/man1/korvelin-convert.1
share/man/man1/korvelin-shot.1
share/man/man6/korvelin.6
share/pixmaps/korvelin.png"
actual=$(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
if [ "$actual" != "$expected" ]; then
  echo "installed files differ from the expected ones:"
  diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi
for file in KORVELIN.PAL KORVELIN.BIN; do
  cmp "$build/show/$file" "$prefix/share/korvelin/$file"
done

# The sample is looked for beside the program: here only the installed one can be found.
mkdir "$work/elsewhere"
(cd "$build/show" && "$build/korvelin" --headless --key-at 0 >"$work/expected.out")
status=0
(cd "$work/elsewhere" && "$prefix/bin/korvelin" --sample --headless --key-at 0 \
  >"$work/installed.out") || status=$?
[ "$status" -eq 0 ] || { echo "installed korvelin --sample: exit code $status"; exit 1; }
cmp "$work/expected.out" "$work/installed.out"
[ -z "$(ls -A "$work/elsewhere")" ] || { echo "korvelin wrote into the folder it ran in"; exit 1; }
echo "installed: $(echo "$actual" | wc -l) files; korvelin --sample ran to its closing text"
