#!/usr/bin/env bash
# Runs the console tests and a console run of qrnwin.exe under wine in tmux
# panes: started with pipes, as CTest starts its tests, wine has no usable
# console, in a terminal pane it has one.  Each pane gets its own tmux
# server, ended on the way out whatever happened.  timeout runs in the
# foreground: in a background process group wine's console reads nothing.
#   consolerun.sh <console_tests.exe> <qrnwin.exe> <wine dir>
set -uo pipefail
tests=$1 exe=$2 dir=$3
work=$dir/work/console
rm -rf "$work"
mkdir -p "$work"
unset TMUX
sock=qrnwin-console-$$
trap 'tmux -L "$sock" kill-server 2>/dev/null' EXIT
. "$(dirname "$0")/wineenv.sh" "$dir"
fail=0

pane() {                                 # pane <name> <command>: waits for its exit code
  local name=$1 cmd=$2
  tmux -L "$sock" new-session -d -s "$name" -x 100 -y 30 \
    "cd '$work' && timeout --foreground 240 $cmd; echo \$? >'$work/$name.rc'; sleep 600"
  for _ in $(seq 1 600); do
    [ -s "$work/$name.rc" ] && break
    sleep 0.5
  done
  tmux -L "$sock" capture-pane -p -t "$name" -S - >"$work/$name.screen" 2>/dev/null
  tmux -L "$sock" kill-session -t "$name" 2>/dev/null
  cat "$work/$name.rc" 2>/dev/null || echo none
}

rc=$(pane tests "wine '$tests' --gtest_output=xml:tests.xml")
if [ "$rc" != 0 ] || [ ! -s "$work/tests.xml" ] || grep -q 'skipped="[1-9]' "$work/tests.xml"; then
  echo "FAIL: console tests: rc $rc"
  cat "$work/tests.xml" 2>/dev/null || cat "$work/tests.screen"
  fail=1
fi

# The buffer information of a console as large as the pane.
rc=$(pane cinfo "wine '$exe' -d- -b -w- -B- -Q cinfo")
if [ "$rc" != 0 ] || ! grep -qF 'dwSize.X: 100  Cursor.X:' "$work/cinfo.screen" ||
   ! grep -qF 'srWindow.Left   0  Right:  99  Top:' "$work/cinfo.screen"; then
  echo "FAIL: cinfo on a console: rc $rc, screen:"
  cat "$work/cinfo.screen"
  fail=1
fi
exit $fail
