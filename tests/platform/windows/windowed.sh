#!/usr/bin/env bash
# qrnwin.exe's windowed mode under wine in a terminal pane (tmux), on an
# image sfdisk partitioned: it starts on the attached image with the menu
# bar up, a pulldown drops from the keyboard and its cursor steps over a
# separator, Esc leads to the entry field, a typed command runs there, the
# hex editor shows sector 0 with the bytes qrnlinx's hex editor shows, and
# F3 quits with the terminal as it was (modes, main screen, cursor) and
# the image unchanged.  Each program runs in a pane of its own tmux
# server, ended on the way out whatever happened.
#   windowed.sh <qrnwin.exe> <qrnlinx> <wine dir>
set -uo pipefail
exe=$(realpath "$1") linx=$(realpath "$2") dir=$(realpath "$3")
. "$(dirname "$0")/wineenv.sh" "$dir"
work=$dir/work/windowed
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
unset TMUX
sock=qrnwin-windowed-$$
trap 'tmux -L "$sock" kill-server 2>/dev/null' EXIT
fail=0

truncate -s 8M d.img
printf 'start=2048, type=c\n' | sfdisk -q d.img
head -c 400 /dev/urandom | dd of=d.img bs=1 seek=16 conv=notrunc status=none
printf 'QUARN-BYTES\0\353\376\146\141' | dd of=d.img conv=notrunc status=none
before=$(sha256sum <d.img)

start() {                                # start <pane> <command line>
  tmux -L "$sock" new-session -d -s "$1" -x 100 -y 30 \
    "cd '$work' && stty -g >'$1.before' && TERM=xterm-256color timeout --foreground 120 $2; echo \$? >'$1.rc'; stty -g >'$1.after'; sleep 600"
}
screen() { tmux -L "$sock" capture-pane -p -t "$1"; }
# The texts are ASCII: the pane draws frames as "?" under LC_ALL=C.
waitfor() {                              # waitfor <pane> <text> [E]: 30 seconds at most
  for _ in $(seq 1 120); do
    screen "$1" | grep -q"${3:-F}" -- "$2" && return 0
    sleep 0.25
  done
  echo "FAIL: $1: no '$2' on the screen:"
  screen "$1"
  fail=1
  return 1
}
keys() {                                 # keys <pane> <tmux keys...>: Esc alone would join the next key
  tmux -L "$sock" send-keys -t "$@"
  sleep 0.5
}
toentry() {                              # toentry <pane>: Esc until the entry field has the keys
  for _ in 1 2 3; do
    keys "$1" Escape
    sleep 0.5
    screen "$1" | grep -qF "F1=help F3=quit" && return 0
  done
  waitfor "$1" "F1=help F3=quit"
}
# The hex rows of the editor: offset and sixteen bytes.
rows() { screen "$1" | grep -oE '[0-9a-f]{6}  ([0-9a-f]{2} ){15}[0-9a-f]{2}' | sort -u; }
quit() {                                 # quit <pane>: F3 from the entry field
  keys "$1" F3
  for _ in $(seq 1 120); do
    [ -s "$1.after" ] && break
    sleep 0.25
  done
  local state
  state=$(tmux -L "$sock" display -p -t "$1" '#{alternate_on} #{cursor_flag}')
  if [ "$(cat "$1.rc" 2>/dev/null)" != 0 ] || ! cmp -s "$1.before" "$1.after" || [ "$state" != "0 1" ]; then
    echo "FAIL: $1: quit gave rc $(cat "$1.rc" 2>/dev/null), terminal modes $(cmp -s "$1.before" "$1.after" &&
      echo kept || echo changed), alternate screen and cursor '$state' (want '0 1'):"
    screen "$1"
    fail=1
  fi
}

start win "wine '$exe' -d- 'attach -i:d.img'"
if waitfor win "Enter=menu Esc=commandline" && waitfor win " File  Edit  Mode=FDISK "; then
  sleep 2                                # the status line shows before the bar reads keys
  keys win Enter
  waitfor win "Log new output to file"
  keys win Down
  keys win Down
  waitfor win "[^ ]Open single partition     F6[^ ]" E  # the status line, between its frame
  keys win Escape
  keys win Escape
  waitfor win "F1=help F3=quit"
  keys win -l "say typed in the entry field"
  keys win Enter
  waitfor win "[^ ]typed in the entry field " E          # the output, not the echo
  # Lines typed while a command runs (its abort poll reads them between the
  # parts of the line) and lines pasted in one write run whole, in turn,
  # none offered to the shell.
  keys win -l "sleep 1#sleep 1#sleep 1#sleep 1#sleep 1"
  tmux -L "$sock" send-keys -t win Enter
  sleep 1
  tmux -L "$sock" send-keys -t win -l "say typed during the sleeps"
  tmux -L "$sock" send-keys -t win Enter
  waitfor win "[^ ]typed during the sleeps " E
  # shellcheck disable=SC2046
  tmux -L "$sock" send-keys -t win -H $(printf 'say pasted one\rsay pasted two\r' | od -An -tx1)
  waitfor win "[^ ]pasted two " E
  waitfor win "[^ ]pasted one " E
  if screen win | grep -qF "not a trusted command"; then
    echo "FAIL: a typed-ahead piece was offered to the shell:"
    screen win
    fail=1
  fi
  keys win -l "edit 0"
  keys win Enter
  waitfor win "Sector edit: RAW"
  waitfor win "000000  51 55 41 52 4e 2d 42 59 54 45 53 00 eb fe 66 61"
  rows win >win.rows
  toentry win
  quit win
fi

start lin "'$linx' -d- 'attach -i:d.img#disk 1#edit 0'"
if waitfor lin "Sector edit: RAW" && waitfor lin "000000  51 55 41 52 4e"; then
  rows lin >lin.rows
  toentry lin
  quit lin
fi
# The rows both windows show, by offset; their windows may differ in height.
join -j1 <(sed 's/  / /' lin.rows 2>/dev/null) <(sed 's/  / /' win.rows 2>/dev/null) >both.rows
if [ "$(wc -l <both.rows)" -lt 8 ] || awk '{ for (i = 2; i <= 17; i++) if ($i != $(i + 16)) bad = 1 } END { exit !bad }' both.rows; then
  echo "FAIL: the hex editors show sector 0 differently; Linux, then Windows:"
  cat lin.rows win.rows
  fail=1
fi
if [ "$(sha256sum <d.img)" != "$before" ]; then
  echo "FAIL: looking at the image changed it"
  fail=1
fi
cd "$dir/work" && [ $fail = 0 ] && rm -rf "$work"
exit $fail
