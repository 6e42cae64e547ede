#!/usr/bin/env bash
# Line-mode runs of qrnwin.exe under wine: each row runs one command line on
# a scratch image in the tests' drive q:, with the output redirected to a
# file or a pipe, and checks the exit code and a line of the output (its
# colours taken out).
#   linemode.sh <qrnwin.exe> <wine dir>
set -uo pipefail
exe=$1 dir=$2
here=$(cd "$(dirname "$0")" && pwd)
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
  "252|The command 'ntmap' is not available in this build|$sw fdisk ntmap"
)

run() {                                  # run <out file> <args...>
  local out=$1
  shift
  (cd "$work" && WINEPREFIX="$dir/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
     timeout 120 wine "$exe" "$@" >"$out" 2>&1 </dev/null)
}

for row in "${rows[@]}"; do
  IFS='|' read -r want text args <<<"$row"
  # shellcheck disable=SC2086
  run "$work/out.txt" $args
  rc=$?
  if [ "$rc" != "$want" ] || ! sed 's/\x1b\[[0-9;]*m//g' "$work/out.txt" | grep -qaF -- "$text"; then
    echo "FAIL: qrnwin $args: rc $rc (want $want), output:"
    cat "$work/out.txt"
    fail=1
  fi
done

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
    (cd "$work" && WINEPREFIX="$dir/prefix" WINEDEBUG=-all timeout 120 wine "$exe" $sw "$cmds" \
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
