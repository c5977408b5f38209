#!/usr/bin/env bash
# The show for DOS users: KORVELIN.ZIP and the floppy image KORVELIN.IMA each hold exactly
# KORVELIN.COM, the sample picture's two files and README.TXT, byte for byte, with DOS line
# endings in README.TXT; the image is a 1.44 MB FAT12 floppy.
#   bash dos_package_test.sh BUILD_FOLDER
set -euo pipefail
build=$(cd "$1" && pwd)
dos=$build/dos
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export MTOOLS_SKIP_CHECK=1
names="KORVELIN.BIN
KORVELIN.COM
KORVELIN.PAL
README.TXT"

check_files() {  # folder what
  cmp "$build/KORVELIN.COM" "$1/KORVELIN.COM"
  cmp "$build/show/KORVELIN.PAL" "$1/KORVELIN.PAL"
  cmp "$build/show/KORVELIN.BIN" "$1/KORVELIN.BIN"
  # Every line of README.TXT ends in CR LF, and there is text in it.
  [ "$(grep -c $'\r$' "$1/README.TXT")" -eq "$(wc -l <"$1/README.TXT")" ] &&
    [ "$(wc -l <"$1/README.TXT")" -gt 5 ] || { echo "$2: README.TXT has no DOS line endings"; exit 1; }
}

listed=$(cmake -E tar tf "$dos/KORVELIN.ZIP" | LC_ALL=C sort)
[ "$listed" = "$names" ] || { echo "KORVELIN.ZIP lists:"; echo "$listed"; exit 1; }
mkdir "$work/zip"
(cd "$work/zip" && cmake -E tar xf "$dos/KORVELIN.ZIP")
check_files "$work/zip" KORVELIN.ZIP

[ "$(stat -c %s "$dos/KORVELIN.IMA")" -eq 1474560 ] || { echo "KORVELIN.IMA is not 1.44 MB"; exit 1; }
minfo -i "$dos/KORVELIN.IMA" :: | grep -q 'disk type="FAT12' ||
  { echo "KORVELIN.IMA is not FAT12:"; minfo -i "$dos/KORVELIN.IMA" ::; exit 1; }
listed=$(mdir -b -i "$dos/KORVELIN.IMA" :: | sed 's|^::/||' | LC_ALL=C sort)
[ "$listed" = "$names" ] || { echo "KORVELIN.IMA holds:"; echo "$listed"; exit 1; }
mkdir "$work/ima"
mcopy -i "$dos/KORVELIN.IMA" '::*' "$work/ima/"
check_files "$work/ima" KORVELIN.IMA
echo "KORVELIN.ZIP and KORVELIN.IMA: the four files, README.TXT with CR LF"
