#!/usr/bin/env bash
# Line-mode runs of qrnwin.exe under wine: each row runs one command line on
# a scratch image in the tests' drive q:, with the output redirected to a
# file or a pipe, and checks the exit code and a line of the output, which
# is plain text: a colour or shift byte in it is a failure.
#   linemode.sh <qrnwin.exe> <wine dir>
set -uo pipefail
exe=$1 dir=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wineenv.sh" "$dir"
work=$dir/work/linemode
rm -rf "$work"
mkdir -p "$work"
dd if=/dev/zero of="$work/disk.img" bs=1M count=8 status=none
printf 'label,type\n,0c\n' | sfdisk -q "$work/disk.img" >/dev/null
fail=0

# rc | text the output must contain | command line
sw="-d- -b -w- -B- -Q"
rows=(
  "0|hello|$sw say hello"
  "0|Size opened image : 0x00004000 =     8.0 MiB|$sw im disk.img"
  "0|PRIOrity|$sw set"
  "0|Current Quarn Win32 version: 1.0, build date: |$sw ver"
  "0|Quarn Win32 : 1.0 2026-12-27 (64-bit)|$sw about -P-"
  "0|SYSMOUSE currently: ON       ('Quick Edit Mode' under user control)|$sw set sysmouse on"
  "0|SYSMOUSE currently: OFF      ('Quick Edit Mode' disabled during current session)|$sw set sysmouse off"
  "0|Volumes (all driveletters) for the currently active Operating System:|$sw vol"
  "0|OS Volume info on : C: Free|$sw vol"
  "0|OS Volume info on : Q: Free|$sw vol"
  "0|Creating new log  : 'Q:\\linemode\\lg\\run2.log' (7-bit ASCII)|$sw log lg\\run2.log#log"
)
mkdir -p "$work/lg"

run() {                                  # run <out file> <args...>
  local out=$1
  shift
  (cd "$work" && timeout 120 wine "$exe" "$@" >"$out" 2>&1 </dev/null)
}

for row in "${rows[@]}"; do
  IFS='|' read -r want text args <<<"$row"
  # shellcheck disable=SC2086
  run "$work/out.txt" $args
  rc=$?
  if [ "$rc" != "$want" ] || ! grep -qaF -- "$text" "$work/out.txt" ||
     LC_ALL=C grep -q $'[\x1b\x0e\x0f]' "$work/out.txt"; then
    echo "FAIL: qrnwin $args: rc $rc (want $want), output:"
    cat "$work/out.txt"
    fail=1
  fi
done

# The NT disk key and CD-ROM letters, in the private prefix only: two
# FAT32-only disks give descriptions without partitions, so no DOS device
# of a partition is touched.
truncate -s 8M "$work/a.img" "$work/b.img"
printf 'start=2048, type=c\n' | sfdisk -q "$work/a.img" >/dev/null
printf 'start=2048, type=b\n' | sfdisk -q "$work/b.img" >/dev/null
nt="attach -i:a.img#attach -i:b.img#fdisk ntmap s#fdisk ntmap v#fdisk ntcdr 1 E#fdisk ntmap"
# shellcheck disable=SC2086
run "$work/nt1.txt" $sw "$nt"
rc1=$?
key=$(wine reg query 'HKLM\System\Disk' /v Information 2>&1 | tr -d '\r')
# shellcheck disable=SC2086
run "$work/nt2.txt" $sw "fdisk ntcdr 1 -#fdisk ntmap"
rc2=$?
cdval=$(wine reg query 'HKLM\System\Disk' 2>&1 | tr -d '\r')
wine reg delete 'HKLM\System\Disk' /f >/dev/null 2>&1
plain() { tr -d '\r' <"$1"; }
for text in "NT registry diskkey created from Quarn info" "Number of disks   : 2" "      partitions  : 0" \
            "Driveletter for CDROM 1 set to 'E:'" "CD 1          E:      CDROM  \\Device\\CdRom0"; do
  if [ "$rc1" != 0 ] || ! plain "$work/nt1.txt" | grep -qF -- "$text"; then
    echo "FAIL: NT letters: rc $rc1, no '$text' in:"
    plain "$work/nt1.txt" | tail -30
    fail=1
  fi
done
if ! grep -q 'Information *REG_BINARY *0300000000000000000000002C000000140000004000000000000000' <<<"$key"; then
  echo "FAIL: the disk key is not in the prefix's registry: $key"
  fail=1
fi
if [ "$rc2" != 0 ] || grep -q 'CdRom0' <<<"$cdval" || plain "$work/nt2.txt" | grep -q 'CD 1 '; then
  echo "FAIL: CD-ROM letter not removed (rc $rc2): $cdval"
  plain "$work/nt2.txt" | tail -10
  fail=1
fi
rm -f "$work/a.img" "$work/b.img"

# Redirected output is complete and in order: forty numbered lines come
# out with every line, through a file and through a pipe.
cmds=$(seq 1 40 | sed 's/^/say line /' | paste -sd'#')
expect=$(seq 1 40 | sed 's/^/line /')
for how in file pipe; do
  if [ $how = file ]; then
    # shellcheck disable=SC2086
    run "$work/out.txt" $sw "$cmds"
  else
    # shellcheck disable=SC2086
    (cd "$work" && timeout 120 wine "$exe" $sw "$cmds" \
       </dev/null 2>&1 | cat >"$work/out.txt")
  fi
  got=$(tr -d '\r' <"$work/out.txt" | grep -a '^line [0-9]*$')
  if [ "$got" != "$expect" ]; then
    echo "FAIL: output through a $how is not complete and in order:"
    head -40 "$work/out.txt"
    fail=1
  fi
done
exit $fail
