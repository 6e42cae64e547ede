#!/usr/bin/env bash
# The version rules on the systems wine can pretend to be: the programs run
# under per-program version settings of the tests' prefix (the key winecfg
# writes for one application), so the other tests keep the prefix's own
# version.  A 64-bit prefix cannot be XP; 64-bit XP is version 5.2.
#   osversions.sh <osversion.exe> <qrnwin.exe> <wine dir>
set -uo pipefail
probe=$1 exe=$2 dir=$3
work=$dir/work/osversions
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/wineenv.sh" "$dir"
fail=0

# version setting | OvOsVersion | start of the description and of about's "OS   version : " value
rows=(
  "winxp64|50200|WinNT-2003"
  "win7|60100|Windows-7 "
  "win10|100000|Windows-10"
)
for row in "${rows[@]}"; do
  IFS='|' read -r ver number text <<<"$row"
  for prog in osver qrnwin; do
    wine reg add "HKCU\\Software\\Wine\\AppDefaults\\${prog}_$ver.exe" /v Version /d "$ver" /f \
      >/dev/null 2>&1
  done
  cp "$probe" "$work/osver_$ver.exe"
  cp "$exe" "$work/qrnwin_$ver.exe"
  got=$(cd "$work" && timeout 120 wine "osver_$ver.exe" </dev/null 2>&1 | tr -d '\r')
  if [ "${got%% *}" != "$number" ] || [[ "${got#* }" != "$text"* ]]; then
    echo "FAIL: $ver: OvOsVersion gave '$got', want $number and '$text...'"
    fail=1
  fi
  # about prints the same description; while it is a stand-in it says so.
  out=$(cd "$work" && timeout 120 wine "qrnwin_$ver.exe" -d- -b -w- -B- -Q about </dev/null 2>&1 | tr -d '\r')
  rc=$?
  if grep -qF "The command 'about' is not available in this build" <<<"$out"; then
    continue
  fi
  if ! grep -qF "OS   version : $text" <<<"$out" ||
     ! grep -qF "running 64-bit Windows" <<<"$out"; then
    echo "FAIL: $ver: about (rc $rc) printed:"
    echo "$out"
    fail=1
  fi
done
for ver in winxp64 win7 win10; do
  for prog in osver qrnwin; do
    wine reg delete "HKCU\\Software\\Wine\\AppDefaults\\${prog}_$ver.exe" /f >/dev/null 2>&1
  done
done
rm -rf "$work"
exit $fail
