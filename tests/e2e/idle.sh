#!/usr/bin/env bash
# The idle mode end to end: `aokiri --idle 2` in a session of the
# script's own, on one desk:
#   idle.sh x11 SAVER                          an X server (its idle counter)
#   idle.sh sway SAVER POINTER_HELPER INHIBITOR  sway headless (org_kde_kwin_idle)
# POINTER_HELPER is the tests' virtual pointer, INHIBITOR the tests'
# aokiri_idle_inhibitor, a client that holds the desk awake while it runs.
# Each session has a bus of its own, where the script stands in for a
# desktop's locker (org.freedesktop.ScreenSaver's ActiveChanged).
# On each desk: the watcher names its source; it starts the saver after
# the delay without input, over the whole screen; a key ends the saver, and
# the next idle period, not sooner, starts it again; the locker's signal
# ends it and none starts until unlocked; where a client can hold the desk
# awake, nothing starts while it does; a second watcher says so and ends
# with 0; ending the watcher ends its saver. On X11, a running xscreensaver
# is left the screen.
set -uo pipefail
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/wayland_session.sh"
desk="$1" saver=$(realpath "$2")
DELAY=2
work=$(mktemp -d)
failures=0 watcher_pid='' watcher_log="$work/watcher.log" bus_pid=''

cleanup() {
  [ -n "$watcher_pid" ] && kill "$watcher_pid" 2>/dev/null
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
  [ "$failures" -gt 0 ] && [ -f "$watcher_log" ] && { echo "the watcher's output:"; cat "$watcher_log"; }
  stop_virtual_display
  stop_session
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' TERM INT HUP

# ---- the desks: each defines desk_run COMMAND... (in the background, its
# process in $started), desk_do COMMAND..., desk_key and desk_shot FILE,
# and sets desk_saver, expected_source and holds (whether a client can
# hold the desk awake).
case "$desk" in
  x11)
    need dbus-daemon dbus-daemon
    own_xvfb 89 1024x768x24
    bus_pid=$(dbus-daemon --session --fork --print-address=3 --print-pid=1 3>"$work/bus.address") ||
      abort "no session bus of its own"
    export DBUS_SESSION_BUS_ADDRESS AOKIRI_CONFIG_DIR="$work/config" AOKIRI_VIDEO=x11
    DBUS_SESSION_BUS_ADDRESS=$(cat "$work/bus.address")
    desk_run() { "$@" & started=$!; }
    desk_do() { "$@"; }
    desk_key() { xdotool key a; }
    desk_shot() { import -window root "$1"; }
    desk_saver="$saver" expected_source="the X server's idle time" holds=0 ;;
  sway)
    pointer_helper=$(realpath -m "$3") inhibitor=$(realpath -m "$4")
    [ -x "$inhibitor" ] || abort "no inhibitor helper at $inhibitor"
    start_sway
    start_input_devices "$pointer_helper"
    # The session's bus where sd-bus looks first without an address: the runtime folder's bus.
    session_start dbus-daemon --session --nofork --address="unix:path=$session_dir/bus"
    wait_until 10 test -S "$session_dir/bus" || abort "the session's bus did not start"
    desk_run() { session_start "$@"; }
    desk_do() { in_session DBUS_SESSION_BUS_ADDRESS="unix:path=$session_dir/bus" "$@"; }
    desk_key() { type_keys a; }
    desk_shot() { shoot_output HEADLESS-1 "$1"; }
    desk_saver=$(session_copy "$saver") || abort "could not copy the saver into the session"
    inhibitor=$(session_copy "$inhibitor") || abort "could not copy the inhibitor into the session"
    expected_source="the compositor's org_kde_kwin_idle" holds=1 ;;
  *) echo "usage: $0 x11|sway SAVER [POINTER_HELPER INHIBITOR]" >&2; exit 2 ;;
esac

# ---- the watcher and its saver -------------------------------------------------

# The saver the watcher started, as its child: its process, or nothing.
saver_child() { pgrep -P "$watcher_pid" 2>/dev/null | head -n 1; }
saver_runs() { [ -n "$(saver_child)" ]; }
no_saver() { ! saver_runs; }

start_watcher() {
  desk_run "$desk_saver" --idle "$DELAY" >>"$watcher_log" 2>&1
  watcher_pid=$started
  wait_until 10 grep -q "told by" "$watcher_log" || abort "the watcher did not start: $(cat "$watcher_log")"
  grep -qF "told by $expected_source" "$watcher_log" && pass "the watcher listens to $expected_source" ||
    fail "the watcher names another source: $(cat "$watcher_log")"
}

# expect_saver_after SECONDS WHAT: the watcher starts a saver, no sooner
# than the delay after the last input (SECONDS, as $SECONDS was then), and
# it covers the screen.
expect_saver_after() {
  local since="$1" started_at
  wait_until 30 saver_runs || { fail "$2: no saver within 30 s"; return 1; }
  started_at=$SECONDS
  [ $((started_at - since)) -ge $((DELAY - 1)) ] && pass "$2: the saver starts after $((started_at - since)) s" ||
    fail "$2: the saver started $((started_at - since)) s after the input, before the ${DELAY} s delay"
  shot_until "$2" desk_shot covered
}
covered() { expect_covered "$1" "the saver"; }

# end_by_key WHAT: a key ends the saver; the watcher stays.
end_by_key() {
  desk_key
  last_input=$SECONDS
  wait_until 10 no_saver && pass "$1: a key ends the saver" || fail "$1: the saver runs on after a key"
  kill -0 "$watcher_pid" 2>/dev/null || abort "$1: the watcher ended with its saver"
}

# The locker's signal, as GNOME's shield and KDE Plasma's locker send it.
locker() { desk_do dbus-send --session --type=signal /org/freedesktop/ScreenSaver org.freedesktop.ScreenSaver.ActiveChanged "boolean:$1"; }

# stays_without_saver SECONDS WHAT: no saver starts for that long (a wait
# for nothing to happen: twice the delay and more).
stays_without_saver() {
  local end=$((SECONDS + $1))
  while [ "$SECONDS" -lt "$end" ]; do
    saver_runs && { fail "$2: a saver started"; return 1; }
    sleep 0.2
  done
  pass "$2: no saver in $1 s"
}

# ---- the story --------------------------------------------------------------

xscreensaver_runs() { xscreensaver-command -version >/dev/null 2>&1; }

if [ "$desk" = x11 ]; then
  need xscreensaver xscreensaver
  HOME="$work" xscreensaver -no-splash >/dev/null 2>&1 &
  xscreensaver_pid=$!
  HOME="$work" wait_until 10 xscreensaver_runs || fail "xscreensaver did not put up its window"
  code=0
  timeout 10 "$desk_saver" --idle "$DELAY" >"$work/other.log" 2>&1 || code=$?
  [ "$code" = 0 ] && grep -q "xscreensaver already saves this screen" "$work/other.log" &&
    pass "with xscreensaver running the watcher leaves it the screen and ends with 0" ||
    fail "with xscreensaver running: exit code $code, said: $(cat "$work/other.log")"
  kill "$xscreensaver_pid"; wait "$xscreensaver_pid" 2>/dev/null
fi

last_input=$SECONDS
start_watcher
expect_saver_after "$last_input" "idle from the start"
end_by_key "the first saver"
expect_saver_after "$last_input" "the next idle period"

locker true
wait_until 10 no_saver && pass "locking ends the saver" || fail "the saver runs on after the locker's signal"
desk_key
stays_without_saver $((DELAY * 2 + 1)) "locked"
locker false
desk_key
last_input=$SECONDS
expect_saver_after "$last_input" "unlocked"

if [ "$holds" = 1 ]; then
  end_by_key "before the hold"
  desk_run "$inhibitor" >"$work/inhibitor.out" 2>&1
  inhibitor_pid=$started
  wait_until 10 grep -qx ready "$work/inhibitor.out" || fail "the inhibitor did not hold: $(cat "$work/inhibitor.out")"
  stays_without_saver $((DELAY * 2 + 1)) "held awake"
  kill "$inhibitor_pid"
  last_input=$SECONDS
  expect_saver_after "$last_input" "let go"
fi

code=0
desk_do timeout 10 "$desk_saver" --idle "$DELAY" >"$work/second.log" 2>&1 || code=$?
[ "$code" = 0 ] && grep -q "another aokiri --idle already watches" "$work/second.log" &&
  pass "a second watcher says so and ends with 0" || fail "a second watcher: exit code $code, said: $(cat "$work/second.log")"

child=$(saver_child)
kill "$watcher_pid"
wait_until 10 eval '! kill -0 '"$child"' 2>/dev/null' && pass "ending the watcher ends its saver" ||
  fail "the saver runs on after its watcher ended"
watcher_pid=''

echo "$failures failed"
[ "$failures" -eq 0 ]
