#!/usr/bin/env bash
# The idle mode end to end: `aokiri --idle 2` in a session of the
# script's own, on one desk:
#   idle.sh x11 SAVER            an X server (its idle counter)
#   idle.sh sway SAVER HELPERS   sway headless (org_kde_kwin_idle)
#   idle.sh kde SAVER HELPERS    kwin_wayland (ext_idle_notifier_v1)
#   idle.sh gnome SAVER HELPERS  GNOME Shell headless (its idle monitor)
# HELPERS is the folder of the tests' helpers: the virtual pointer (sway),
# the background and the fake input (kwin), and aokiri_idle_inhibitor, a
# client that holds the desk awake while it runs.
# On each desk: the watcher names its source; it starts the saver after
# the delay without input, over the whole screen; a key ends the saver, and
# the next idle period, not sooner, starts it again; while the desk is held
# awake (on Wayland a client's idle inhibitor; on GNOME an inhibitor of
# gnome-session's, through org.freedesktop.ScreenSaver.Inhibit as players
# take it), nothing starts, and the saver starts a delay after it is let
# go; a second watcher says so and ends with 0; ending the watcher ends its
# saver; the session's locking ends the saver and none starts while
# locked. KDE Plasma's compositor locks for real (its locker, last:
# nothing unlocks it here); elsewhere the script stands in for the
# desktop's locker on the session's bus (ActiveChanged of
# org.freedesktop.ScreenSaver, or of org.gnome.ScreenSaver on GNOME, whose
# shield locks only under GDM), and unlocks. On X11, a running xscreensaver
# is left the screen; on GNOME, the saver covers the screen with the
# Activities overview open.
set -uo pipefail
source "$(dirname "$0")/common.sh"
desk="$1" saver=$(realpath "$2") helpers=$(realpath -m "${3:-}")
if [ "$desk" = gnome ]; then
  source "$(dirname "$0")/gnome_session.sh"
  gnome_namespace "$0" "$@"
fi
DELAY=2
work=$(mktemp -d)
failures=0 watcher_pid='' watcher_log="$work/watcher.log" x11_bus_pid=''
# shot_until's: no saver of the script's own (the watcher starts them).
saver_pid=''

cleanup() {
  [ -n "$watcher_pid" ] && kill "$watcher_pid" 2>/dev/null
  [ -n "$x11_bus_pid" ] && kill "$x11_bus_pid" 2>/dev/null
  [ "$failures" -gt 0 ] && [ -f "$watcher_log" ] && { echo "the watcher's output:"; cat "$watcher_log"; }
  stop_virtual_display
  declare -F stop_session >/dev/null && stop_session
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' TERM INT HUP

# ---- the desks: each defines desk_run COMMAND... (in the background, its
# process in $started), desk_do COMMAND..., desk_key, desk_shot FILE and
# desk_lock, and sets desk_saver and expected_source; desk_unlock, and
# desk_hold with desk_let_go, where the desk has them.
desk_unlock='' desk_holds=''
# locker_signal true|false: the locker's signal, as KDE Plasma's locker
# sends it (GNOME's shield: the same of org.gnome.ScreenSaver).
locker=org.freedesktop.ScreenSaver
locker_signal() {
  desk_do dbus-send --session --type=signal "/${locker//.//}" "$locker.ActiveChanged" "boolean:$1"
}
# A client's idle inhibitor, on Wayland.
hold_by_client() {
  desk_run "$inhibitor" >"$work/inhibitor.out" 2>&1
  inhibitor_pid=$started
  wait_until 10 grep -qx ready "$work/inhibitor.out" || fail "the inhibitor did not hold: $(cat "$work/inhibitor.out")"
}
let_go_by_client() { kill "$inhibitor_pid"; }
case "$desk" in
  x11)
    need dbus-daemon dbus-daemon
    own_xvfb 89 1024x768x24
    x11_bus_pid=$(dbus-daemon --session --fork --print-address=3 --print-pid=1 3>"$work/bus.address") ||
      abort "no session bus of its own"
    DBUS_SESSION_BUS_ADDRESS=$(cat "$work/bus.address")
    export DBUS_SESSION_BUS_ADDRESS AOKIRI_CONFIG_DIR="$work/config" AOKIRI_VIDEO=x11
    desk_run() { "$@" & started=$!; }
    desk_do() { "$@"; }
    desk_key() { xdotool key a; }
    desk_shot() { import -window root "$1"; }
    desk_lock() { locker_signal true; }
    desk_unlock=1
    desk_saver="$saver" expected_source="the X server's idle time" ;;
  sway)
    source "$(dirname "$0")/wayland_session.sh"
    start_sway
    start_input_devices "$helpers/aokiri_wayland_pointer"
    # A session bus where sd-bus looks when given no address: the runtime folder's bus.
    session_start dbus-daemon --session --nofork --address="unix:path=$session_dir/bus"
    wait_until 10 test -S "$session_dir/bus" || abort "the session's bus did not start"
    desk_run() { session_start "$@"; }
    desk_do() { in_session DBUS_SESSION_BUS_ADDRESS="unix:path=$session_dir/bus" "$@"; }
    desk_key() { type_keys a; }
    desk_shot() { shoot_output HEADLESS-1 "$1"; }
    desk_lock() { locker_signal true; }
    desk_hold() { hold_by_client; }
    desk_let_go() { let_go_by_client; }
    desk_unlock=1 desk_holds=1
    inhibitor=$(session_copy "$helpers/aokiri_idle_inhibitor") || abort "could not copy the inhibitor"
    desk_saver=$(session_copy "$saver") || abort "could not copy the saver into the session"
    expected_source="the compositor's org_kde_kwin_idle" ;;
  kde)
    source "$(dirname "$0")/kde_session.sh"
    start_kwin 1 "$helpers"
    desk_run() { session_start "$@"; }
    desk_do() { in_session "$@"; }
    desk_key() { kde_key; }
    desk_shot() { kde_shoot "$1"; }
    desk_lock() { kde_lock || fail "kwin's locker did not lock"; }
    desk_hold() { hold_by_client; }
    desk_let_go() { let_go_by_client; }
    desk_holds=1
    inhibitor=$(session_copy "$helpers/aokiri_idle_inhibitor") || abort "could not copy the inhibitor"
    desk_saver=$(session_copy "$saver") || abort "could not copy the saver into the session"
    expected_source="the compositor's ext_idle_notifier_v1" ;;
  gnome)
    start_gnome 1024x768
    start_gnome_session_manager
    desk_run() { session_start "$@"; }
    desk_do() { in_session "$@"; }
    desk_key() { gnome_key a; }
    desk_shot() { gnome_shoot "$1"; }
    locker=org.gnome.ScreenSaver
    desk_lock() { locker_signal true; }
    desk_hold() { gnome_inhibit screensaver; }
    desk_let_go() { gnome_uninhibit; }
    desk_unlock=1 desk_holds=1
    desk_saver=$(session_copy "$saver") || abort "could not copy the saver into the session"
    expected_source="GNOME's idle monitor" ;;
  *) echo "usage: $0 x11|sway|kde|gnome SAVER [HELPERS_DIR]" >&2; exit 2 ;;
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
  HOME="$work" wait_until 10 xscreensaver_runs || fail "xscreensaver did not start"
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

if [ -n "$desk_holds" ]; then
  end_by_key "before the hold"
  desk_hold
  stays_without_saver $((DELAY * 2 + 1)) "held awake"
  desk_let_go
  last_input=$SECONDS
  expect_saver_after "$last_input" "let go"
fi

if [ "$desk" = gnome ]; then
  end_by_key "before the overview"
  gnome_overview true
  expect_saver_after "$last_input" "the overview open"
fi

code=0
desk_do timeout 10 "$desk_saver" --idle "$DELAY" >"$work/second.log" 2>&1 || code=$?
[ "$code" = 0 ] && grep -q "another aokiri --idle already watches" "$work/second.log" &&
  pass "a second watcher says so and ends with 0" || fail "a second watcher: exit code $code, said: $(cat "$work/second.log")"

child=$(saver_child)
kill "$watcher_pid"
wait_until 10 eval '! kill -0 '"$child"' 2>/dev/null' && pass "ending the watcher ends its saver" ||
  fail "the saver runs on after its watcher ended"

desk_key
last_input=$SECONDS
start_watcher
expect_saver_after "$last_input" "a new watcher"
desk_lock
wait_until 10 no_saver && pass "locking ends the saver" || fail "the saver runs on after the session locked"
desk_key
stays_without_saver $((DELAY * 2 + 1)) "locked"
if [ -n "$desk_unlock" ]; then
  locker_signal false
  desk_key
  last_input=$SECONDS
  expect_saver_after "$last_input" "unlocked"
fi

echo "$failures failed"
[ "$failures" -eq 0 ]
