#!/usr/bin/env bash
# cpack -G DEB: the package holds the installed files under /usr, and its dependencies come from
# the libraries the programs link (dpkg-shlibdeps); without dpkg-shlibdeps and file on PATH,
# cpack fails and names them.
#   bash deb_test.sh BUILD_FOLDER
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/empty"
if PATH="$work/empty" "$(command -v cpack)" -G DEB -B "$work/none" \
  --config "$build/CPackConfig.cmake" >"$work/missing.log" 2>&1; then
  echo "cpack made a package without dpkg-shlibdeps and file on PATH"
  exit 1
fi
grep -q 'needs dpkg-shlibdeps and file' "$work/missing.log" ||
  { echo "cpack's failure does not name the missing tools:"; cat "$work/missing.log"; exit 1; }
[ ! -e "$work/none" ] || ! compgen -G "$work/none/*.deb" >/dev/null ||
  { echo "a package was left after the failure"; exit 1; }

cpack -G DEB -B "$work" --config "$build/CPackConfig.cmake" >"$work/cpack.log" ||
  { cat "$work/cpack.log"; exit 1; }
packages=("$work"/korvelin_*_amd64.deb "$work"/korvelin_*_*.deb)
deb=${packages[0]}
[ -f "$deb" ] || { echo "no korvelin_*.deb in $work"; ls "$work"; exit 1; }

expected="./usr/bin/korvelin
./usr/bin/korvelin-convert
./usr/bin/korvelin-shot
./usr/libexec/xscreensaver/korvelin
./usr/share/applications/korvelin.desktop
./usr/share/korvelin/KORVELIN.BIN
./usr/share/korvelin/KORVELIN.COM
./usr/share/korvelin/KORVELIN.PAL
./usr/share/man/man1/korvelin-convert.1
./usr/share/man/man1/korvelin-shot.1
./usr/share/man/man6/korvelin.6
./usr/share/metainfo/org.korvelin.korvelin.metainfo.xml
./usr/share/pixmaps/korvelin.png
./usr/share/xscreensaver/config/korvelin.xml"
actual=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | LC_ALL=C sort)
if [ "$actual" != "$expected" ]; then
  echo "the package's files differ from the expected ones:"
  diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi

depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libsdl2-2.0-0 libgif7 libimagequant0; do
  [[ ", $depends," == *", $library "* ]] || { echo "Depends lacks $library: $depends"; exit 1; }
done
link=$(dpkg-deb -c "$deb" | awk '$6 == "./usr/libexec/xscreensaver/korvelin" {print $8}')
[ "$link" = ../../bin/korvelin ] || { echo "the screensaver's korvelin links to '$link'"; exit 1; }
[ "$(dpkg-deb -f "$deb" Package)" = korvelin ] || { echo "not the korvelin package"; exit 1; }
echo "$(basename "$deb"): $(echo "$actual" | wc -l) files; Depends: $depends"
