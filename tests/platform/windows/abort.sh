#!/usr/bin/env bash
# Esc stops a long run of qrnwin.exe under wine in a terminal pane (tmux),
# as it stops qrnlinx's: a sector-by-sector scan of a 1 GiB sparse image,
# Esc pressed once it is under way, ends with 249 in line mode, and in
# windowed mode shows "RC:249" in the entry field's window, and F3 ends
# the program afterwards.  Each program runs in a tmux server of its own, ended on
# the way out whatever happened.  The time from the Esc to the end is
# printed; the bound only catches a run that does not stop (a full scan
# of the image takes minutes sector by sector).
#   abort.sh <qrnwin.exe> <wine dir>
set -uo pipefail
exe=$(realpath "$1") dir=$(realpath "$2")
. "$(dirname "$0")/wineenv.sh" "$dir"
work=$dir/work/abort
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
unset TMUX
sock=qrnwin-abort-$$
trap 'tmux -L "$sock" kill-server 2>/dev/null' EXIT
fail=0
truncate -s 1G big.img

start() {                                # start <pane> <command line>
  tmux -L "$sock" new-session -d -s "$1" -x 100 -y 30 \
    "cd '$work' && TERM=xterm-256color timeout --foreground 300 $2; echo \$? >'$1.rc'; sleep 600"
}
screen() { tmux -L "$sock" capture-pane -p -t "$1"; }
waitfor() {                              # waitfor <pane> <text> [tenths, 300]
  for _ in $(seq 1 "${3:-300}"); do
    screen "$1" | grep -qF -- "$2" && return 0
    sleep 0.1
  done
  echo "FAIL: $1: no '$2' on the screen:"
  screen "$1"
  fail=1
  return 1
}
keys() { tmux -L "$sock" send-keys -t "$@"; sleep 0.5; }
now() { date +%s.%N; }

# Line mode: the scan's progress shows, Esc ends the program with 249.
start line "wine '$exe' -d- -w- -B- -Q 'attach -i:big.img#disk 1#scan -b:1'"
if waitfor line "Use the <Esc> key"; then
  sleep 1
  tmux -L "$sock" send-keys -t line Escape
  esc=$(now)
  for _ in $(seq 1 200); do
    [ -s line.rc ] && break
    sleep 0.1
  done
  took=$(awk "BEGIN { printf \"%.2f\", $(now) - $esc }")
  echo "line mode: ended $took s after the Esc, rc $(cat line.rc 2>/dev/null)"
  if [ "$(cat line.rc 2>/dev/null)" != 249 ]; then
    echo "FAIL: line mode: Esc did not end the scan with 249 (rc '$(cat line.rc 2>/dev/null)'):"
    screen line
    fail=1
  fi
fi

# Windowed mode: the scan typed in the entry field, Esc while it runs.
start win "wine '$exe' -d- 'attach -i:big.img'"
if waitfor win "Enter=menu Esc=commandline"; then
  sleep 2                                # the status line shows before the bar reads keys
  for _ in 1 2 3; do
    keys win Escape
    screen win | grep -qF "F1=help F3=quit" && break
  done
  keys win -l "scan -b:1"
  keys win Enter
  if waitfor win "Use the <Esc> key"; then
    sleep 1
    tmux -L "$sock" send-keys -t win Escape
    esc=$(now)
    if waitfor win "RC:249 " 200; then
      echo "windowed mode: RC:249 shown $(awk "BEGIN { printf \"%.2f\", $(now) - $esc }") s after the Esc"
    fi
    keys win Escape
    keys win F3
    for _ in $(seq 1 200); do
      [ -s win.rc ] && break
      sleep 0.1
    done
    if [ ! -s win.rc ]; then
      echo "FAIL: windowed mode: F3 after the abort did not end the program:"
      screen win
      fail=1
    fi
  fi
fi
cd "$dir/work" && [ $fail = 0 ] && rm -rf "$work"
exit $fail
