#!/usr/bin/env bash
# The tests' wine prefix reaches nothing of the host: after qrnwin.exe has
# listed its volumes and cmd has tried the first serial port, the prefix
# links only the drives c: and q: (no COM or LPT name, which wine would
# point at a host device), the program sees no other drive letter, every
# folder link of the prefix's user stays in the tests' folder, and nothing
# of wine's appeared in the real home.
#   prefixcheck.sh <qrnwin.exe> <wine dir>
set -uo pipefail
exe=$(realpath "$1") dir=$(realpath "$2")
realhome=$(realpath "${HOME:-/root}")
. "$(dirname "$0")/wineenv.sh" "$dir"
work=$dir/work/prefixcheck
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
fail=0
touch marker
sleep 1

timeout 120 wine "$exe" -d- -b -w- -B- -Q vol >vol.txt 2>&1 </dev/null
rc=$?
timeout 120 wine cmd /c "echo x > COM1" >com.txt 2>&1 </dev/null

links=$(ls "$WINEPREFIX/dosdevices" | tr '\n' ' ')
if [ "$links" != "c: q: " ]; then
  echo "FAIL: the prefix links more than c: and q:"
  ls -l "$WINEPREFIX/dosdevices"
  fail=1
fi
letters=$(tr -d '\r' <vol.txt | sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g' | sed -n 's/^OS Volume info on : \(.\):.*/\1/p' | tr -d '\n')
if [ "$rc" != 0 ] || [ "$letters" != CQ ]; then
  echo "FAIL: vol (rc $rc) lists drives '$letters', not C and Q:"
  tr -d '\r' <vol.txt | tail -10
  fail=1
fi
# cmd's exit codes say nothing here; its message does.
if ! grep -q 'File not found' com.txt; then
  echo "FAIL: a program in the prefix could open COM1:"
  cat com.txt
  fail=1
fi
for l in "$WINEPREFIX"/drive_c/users/*/*; do
  [ -L "$l" ] || continue
  case $(realpath -m "$l") in
    "$dir"/*) ;;
    *) echo "FAIL: $l leads out of the tests' folder to $(readlink "$l")"; fail=1 ;;
  esac
done
new=$(find "$realhome" -maxdepth 5 -path "$dir" -prune -o -newer marker -iname '*wine*' -print 2>/dev/null)
if [ -n "$new" ]; then
  echo "FAIL: wine wrote into the real home:"
  echo "$new"
  fail=1
fi
cd "$dir/work" && [ $fail = 0 ] && rm -rf "$work"
exit $fail
