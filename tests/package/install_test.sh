#!/usr/bin/env bash
# cmake --install into a temporary prefix: every file in its place, and the installed korvelin
# shows its installed sample picture from any folder, through to the closing text, also through
# its link for the screensaver daemon; the daemon's settings file and the AppStream metainfo are
# valid and name the program.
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
libexec/xscreensaver/korvelin
share/applications/korvelin.desktop
share/korvelin/KORVELIN.BIN
share/korvelin/KORVELIN.COM
share/korvelin/KORVELIN.PAL
share/man/man1/korvelin-convert.1
share/man/man1/korvelin-shot.1
share/man/man6/korvelin.6
share/metainfo/org.korvelin.korvelin.metainfo.xml
share/pixmaps/korvelin.png
share/xscreensaver/config/korvelin.xml"
actual=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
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

# The daemon's program is a link to the installed korvelin, and finds the sample through it.
saver=$prefix/libexec/xscreensaver/korvelin
[ "$(readlink -f "$saver")" = "$(readlink -f "$prefix/bin/korvelin")" ] ||
  { echo "$saver is not the installed korvelin"; exit 1; }
(cd "$work/elsewhere" && "$saver" --sample --headless --key-at 0 >"$work/saver.out")
cmp "$work/expected.out" "$work/saver.out"

for tool in xmllint appstreamcli; do
  command -v "$tool" >/dev/null ||
    { echo "$tool is missing (bash scripts/setup --for-tests installs it)"; exit 1; }
done
# The settings file: well-formed, named for the program, and each of its arguments one that the
# program takes, with a value the dialog offers.
settings=$prefix/share/xscreensaver/config/korvelin.xml
xmllint --noout "$settings"
attribute() { xmllint --xpath "string($1)" "$settings"; }
[ "$(attribute /screensaver/@name)" = korvelin ] ||
  { echo "$settings does not name korvelin"; exit 1; }
[ "$(attribute /screensaver/command/@arg)" = --root ] || { echo "no --root command"; exit 1; }
picture_arg=$(attribute '/screensaver/file[@id="pictures"]/@arg')
turns_arg=$(attribute '/screensaver/number[@id="turns"]/@arg')
turns=$(attribute '/screensaver/number[@id="turns"]/@default')
mkdir "$work/pictures"
cp "$build/show/KORVELIN.PAL" "$build/show/KORVELIN.BIN" "$work/pictures"
status=0
# shellcheck disable=SC2086 # the arguments are split as the daemon's shell splits them
"$saver" ${picture_arg//%/$work/pictures} ${turns_arg//%/$turns} --headless --max-retraces 5 \
  >/dev/null 2>"$work/saver.err" || status=$?
[ "$status" -eq 3 ] || { echo "the settings' arguments: exit code $status"; cat "$work/saver.err"; exit 1; }
"$saver" --help | grep -q -- '--root' || { echo "korvelin --help has no --root"; exit 1; }

# The metainfo: valid for software centres, and for the installed desktop entry.
metainfo=$prefix/share/metainfo/org.korvelin.korvelin.metainfo.xml
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" ||
  { cat "$work/appstream.log"; exit 1; }
launchable=$(xmllint --xpath 'string(/component/launchable)' "$metainfo")
[ -f "$prefix/share/applications/$launchable" ] ||
  { echo "the metainfo's launchable $launchable is not installed"; exit 1; }
echo "installed: $(echo "$actual" | wc -l) files; korvelin --sample ran to its closing text"
echo "the screensaver's link, settings file and the metainfo are valid"
