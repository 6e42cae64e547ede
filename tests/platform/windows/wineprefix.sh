#!/usr/bin/env bash
# Makes the private wine prefix the Windows tests run in.  Its only drives
# are c: (the prefix's own) and q: (a folder made here, the tests' working
# directory); z:, the link to the root directory, is removed, since wine
# would open the root filesystem's device for \\.\Z:.
#   wineprefix.sh <dir>
set -euo pipefail
dir=$1
rm -rf "$dir"
mkdir -p "$dir/work"
export WINEPREFIX="$dir/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i >/dev/null 2>&1
wineserver -w
rm -f "$WINEPREFIX/dosdevices/z:"
for d in "$WINEPREFIX"/dosdevices/?:; do
  [ "$(basename "$d")" = c: ] || rm -f "$d"
done
ln -s "$dir/work" "$WINEPREFIX/dosdevices/q:"
