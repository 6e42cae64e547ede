#!/usr/bin/env bash
# Makes the private wine prefix the Windows tests run in.  Its only drives
# are c: (the prefix's own) and q: (a folder made here, the tests' working
# directory); z:, the link to the root directory, is removed, since wine
# would open the root filesystem's device for \\.\Z:.  Wine runs with the
# host's devices hidden (wineenv.sh), so it links no COM port, and the
# prefix keeps winemenubuilder off for every later run too.
#   wineprefix.sh <dir>
set -euo pipefail
dir=$1
rm -rf "$dir"
mkdir -p "$dir/work" "$dir/home"
. "$(dirname "$0")/wineenv.sh" "$dir"
wine wineboot.exe -i >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\DllOverrides' /v winemenubuilder.exe /d '' /f >/dev/null 2>&1
wineserver -w
for d in "$WINEPREFIX"/dosdevices/*; do
  [ "$(basename "$d")" = c: ] || rm -f "$d"
done
ln -s "$dir/work" "$WINEPREFIX/dosdevices/q:"
