#!/usr/bin/env bash
# The native saver on X11 when the X server or the window it is given fails
# it: the server going away ends it with exit code 2 and no core dump; a
# preview parent that is not a window, or is a window of another screen
# than the saver's, ends it with 255 (-1), as a command line that names no
# usable mode does.
#   x11_faults.sh AOKIRI X11_WINDOW_HELPER
# Starts X servers of its own, each with two screens; the tests' server is
# not touched. Waits are bounded loops whose limits no run comes near.
set -uo pipefail
source "$(dirname "$0")/../../scripts/lib.sh"
skip_without_xvfb
saver=$(realpath "$1") helper=$(realpath "$2")
work=$(mktemp -d)
export AOKIRI_VIDEO=x11 AOKIRI_CONFIG_DIR="$work/config" AOKIRI_ALSA_DEVICE=null
mkdir -p "$AOKIRI_CONFIG_DIR"
cd "$work" || exit 1
ulimit -c unlimited  # a crash would leave its core here
passes=0 failures=0
pass() { echo "PASS $*"; passes=$((passes + 1)); }
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  jobs -p | xargs -r kill 2>/dev/null
  cd / && rm -rf "$work"
}
trap cleanup EXIT

# Starts Xvfb on a free display, two screens: sets display and server_pid.
start_server() {
  start_free_xvfb 149 640x480x24 800x600x24 || return 1
  server_pid=$AOKIRI_XVFB_PID display=":$AOKIRI_XVFB_NUMBER"
}

stop_server() {
  local number="${display#:}"
  kill "-$1" "$server_pid" 2>/dev/null
  wait "$server_pid" 2>/dev/null
  # A killed server leaves its lock and socket, which would keep the number
  # taken for good; unless another server has taken it over since.
  if [ "$(tr -d ' ' 2>/dev/null <"/tmp/.X$number-lock")" = "$server_pid" ]; then
    rm -f "/tmp/.X$number-lock" "/tmp/.X11-unix/X$number"
  fi
  server_pid=
}

# expect_exit NAME WANTED PID: the process ends with exit code WANTED; one
# still running after 20 s fails, and is stopped.
expect_exit() {
  local code=0
  for _ in $(seq 200); do kill -0 "$3" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$3" 2>/dev/null; then
    kill -KILL "$3"
    wait "$3" 2>/dev/null
    fail "$1: still running, not ended with $2"
    return
  fi
  wait "$3" || code=$?
  [ "$code" = "$2" ] && pass "$1: exit code $code" || fail "$1: exit code $code, not $2"
}

core_pattern=$(cat /proc/sys/kernel/core_pattern 2>/dev/null)
no_core() {
  case "$core_pattern" in
    core*) ;;
    *) echo "SKIP $1: core dumps go to '$core_pattern', out of sight here; the exit code tells"; return ;;
  esac
  local cores
  cores=$(find "$work" -maxdepth 1 -name 'core*' | wc -l)
  [ "$cores" -eq 0 ] && pass "$1: no core dump" || fail "$1: $cores core files"
  rm -f "$work"/core*
}

# has_child DISPLAY WINDOW: the window holds a child window (the saver's).
has_child() {
  [ -n "$2" ] || return 1
  for _ in $(seq 100); do
    xwininfo -display "$1" -children -id "$2" 2>/dev/null | grep -qE '^ +[1-9][0-9]* childr?e?n?' && return 0
    sleep 0.1
  done
  return 1
}

# start_parent DISPLAY: the helper's parent window as a coprocess, talked to
# through from_parent and to_parent. Bash forgets a coprocess's descriptors
# once it has ended, which it may do as soon as it has answered: copies of
# them stay readable.
from_parent= to_parent=
start_parent() {
  [ -z "$from_parent" ] || exec {from_parent}<&- {to_parent}>&-
  coproc parent { DISPLAY="$1" exec "$helper" parent; }
  exec {from_parent}<&"${parent[0]}" {to_parent}>&"${parent[1]}"
}

# ---- The server goes away while the saver runs ---------------------------
# SIGNAL: how the server is stopped; MODE: full (the full-screen saver) or
# preview (inside another client's window).
for row in "TERM full" "KILL full" "KILL preview"; do
  read -r signal mode <<<"$row"
  name="server stopped by SIG$signal under the $mode saver"
  start_server || { fail "$name: no server"; continue; }
  if [ "$mode" = full ]; then
    DISPLAY="$display" "$saver" /s &
    run=$!
    shown=1
    for _ in $(seq 100); do
      DISPLAY="$display" xdotool search --name '^Screen Saver$' >/dev/null 2>&1 && { shown=0; break; }
      sleep 0.1
    done
  else
    start_parent "$display"
    parent_id=
    read -r -t 10 parent_id <&"$from_parent" || fail "$name: the helper made no parent window"
    DISPLAY="$display" "$saver" /p "${parent_id:-0}" &
    run=$!
    has_child "$display" "$parent_id"
    shown=$?
  fi
  [ "$shown" = 0 ] && pass "$name: the saver shows" || fail "$name: the saver never showed"
  stop_server "$signal"
  expect_exit "$name" 2 "$run"
  no_core "$name"
  if [ "$mode" = preview ]; then
    kill "$parent_PID" 2>/dev/null
    wait "$parent_PID" 2>/dev/null
  fi
done

# ---- Preview parents the saver cannot draw into --------------------------
start_server || { fail "no server for the preview parents"; echo "$passes passed, $failures failed"; exit 1; }
root1=$(xwininfo -display "$display.1" -root | sed -nE 's/.*Window id: (0x[0-9a-fA-F]+).*/\1/p')

# 12345 is no window on a fresh server: the saver must not take it for one.
if xwininfo -display "$display" -id 12345 >/dev/null 2>&1; then
  fail "12345 is a window on this server: the case cannot be made"
else
  DISPLAY="$display" "$saver" /p 12345 &
  expect_exit "/p of a number that is no window" 255 $!
fi

DISPLAY="$display.0" "$saver" /p "$((root1))" &
expect_exit "/p of the root window of screen 1, the saver on screen 0" 255 $!

start_parent "$display.1"
read -r -t 10 parent_id <&"$from_parent" || fail "the helper made no parent window on screen 1"
DISPLAY="$display.0" "$saver" /p "$parent_id" &
expect_exit "/p of a window on screen 1, the saver on screen 0" 255 $!

# The same window, the saver on its screen (as the daemons start a saver
# per screen): it draws there and ends with the window.
DISPLAY="$display.1" "$saver" /p "$parent_id" &
run=$!
has_child "$display.1" "$parent_id" && pass "/p on the window's own screen: the saver shows" ||
  fail "/p on the window's own screen: no saver window inside"
echo destroy >&"$to_parent"
read -r -t 10 child <&"$from_parent" || child="(no answer from the helper)"
[ "$child" = "child 0 0 320 240" ] && pass "/p on the window's own screen: $child" || fail "/p on the window's own screen: '$child'"
expect_exit "/p on the window's own screen, when the window goes" 0 "$run"
no_core "the preview parents"
stop_server TERM

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
