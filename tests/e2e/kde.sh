#!/usr/bin/env bash
# The native saver on its Wayland backend under KDE Plasma's compositor,
# kwin_wayland on its virtual backend (kde_session.sh), where it covers
# each output with a layer surface. The scenarios given run one after
# another in one kwin session, each starting from the background alone.
#   kde.sh SCENARIO... SAVER FRAMES_DIR HELPERS_DIR
# SAVER is build/native/aokiri, FRAMES_DIR holds BITMAP00.bmp to
# BITMAP05.bmp, HELPERS_DIR the tests' aokiri_wayland_background and
# aokiri_kwin_input. Scenarios on one output:
#   start          /s covers the output, the frame at its centre
#   key, click     end it with exit code 0
#   travel4        a 4-pixel pointer move does not end it, a key does
#   travel5        a 5-pixel move ends it
#   second_start   a second /s ends at once with 0; the first runs on
#   session        the tests' idle inhibitor shows its window; the session
#                  locks with the saver running: the locker says so
#                  (ActiveChanged), and the saver ends with 0; last, as
#                  nothing unlocks
# and on two outputs (a session of its own):
#   monitors       each output has its frame at its centre; a key ends it
# Skips, saying why, when kwin or a tool is not installed; fails when one
# that is installed cannot start, and when the saver has no Wayland
# backend (the build always makes it).
set -uo pipefail
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/kde_session.sh"
source "$(dirname "$0")/wayland_checks.sh"
[ $# -ge 4 ] || { echo "usage: $0 SCENARIO... SAVER FRAMES_DIR HELPERS_DIR" >&2; exit 2; }
scenarios=("${@:1:$(($# - 3))}")
saver=$(realpath "${*: -3:1}") frames=$(realpath "${*: -2:1}") helpers=$(realpath "${*: -1}")
far_frames=("$frames"/BITMAP0[012].bmp)
work=$(mktemp -d)
kept="/tmp/kde-e2e/$(IFS=-; echo "${scenarios[*]}")"  # the screenshots, when a check fails
failures=0
saver_pid='' saver_log="$work/saver.log"
CLOSE_SECONDS=5  # generous: CI may run on a loaded machine
frame_shooter=(kde_shoot_output 0)
trap cleanup EXIT
trap 'exit 1' TERM INT HUP

press_key() { kde_key || fail "no key: the fake-input client failed"; }

# start_saver: /s on the Wayland backend, as a client of kwin, once every
# output shows the background alone, so that the checks after it know the
# background is there to be covered.
start_saver() {
  wait_until 10 kde_bare || fail "before the saver's start the background does not show: $kde_report"
  "${session[@]}" AOKIRI_VIDEO=wayland AOKIRI_CONFIG_DIR="$AOKIRI_CONFIG_DIR" "$session_saver" /s >>"$saver_log" 2>&1 &
  saver_pid=$!
}

# expect_output NAME N CHECKS: shot_until on output N.
expect_output() {
  eval "shoot_$1() { kde_shoot_output '$2' \"\$1\"; }"
  shot_until "$1" "shoot_$1" "$3"
}

start_full_screen() {
  start_saver
  expect_output start 0 centred_on_1024x768 || return 1
}

start() { start_full_screen && end_by_key; }

# The close rules, one a line: the scenario, the input, and whether the
# saver ends with it (close) or draws on (stays); the pointer moves by the
# offsets given, from wherever it is.
CLOSE_CASES=(
  "key     | kde_key       | close"
  "click   | kde_click     | close"
  "travel4 | kde_move 4 0  | stays"
  "travel5 | kde_move 5 0  | close"
)

close_rule() {
  local row name input outcome
  for row in "${CLOSE_CASES[@]}"; do
    IFS='|' read -r name input outcome <<<"$row"
    name=$(xargs <<<"$name") input=$(xargs <<<"$input") outcome=$(xargs <<<"$outcome")
    [ "$name" = "$1" ] && break
  done
  start_full_screen || return
  # shellcheck disable=SC2086  # the input is a command and its words
  $input || { fail "$name: the input did not reach kwin"; return; }
  if [ "$outcome" = close ]; then
    expect_close "$input"
    kde_wait_bare 10 && pass "$name: the background alone shows again" || fail "$name: after the end, $kde_report"
  else
    expect_running "$input"
    end_by_key "a key after $input"
  fi
}

second_start() {
  start_full_screen || return
  expect_second_start_defers
  kde_covered && pass "after the second /s every output stays covered" || fail "after the second /s: $kde_report"
  end_by_key
}

# The inhibitor's window is 64 x 64 of this colour.
INHIBITOR_COLOUR='#3060a0'

inhibitor_shown() {
  kde_shoot "$work/inhibitor.png" && [ "$(colour_pixels "$work/inhibitor.png" "$INHIBITOR_COLOUR")" = $((64 * 64)) ]
}

session_tools() {
  local inhibitor out="$work/inhibitor.out" signals="$work/signals.log"
  inhibitor=$(session_copy "$helpers/aokiri_idle_inhibitor") || abort "no idle inhibitor in $helpers"
  session_start "$inhibitor" >"$out" 2>&1
  wait_until 10 grep -qx ready "$out" && pass "the idle inhibitor holds its inhibitor" ||
    fail "the idle inhibitor did not start: $(cat "$out")"
  wait_until 10 inhibitor_shown && pass "its window shows, 64 x 64" ||
    fail "$(colour_pixels "$work/inhibitor.png" "$INHIBITOR_COLOUR") pixels of its window show, not 64 x 64"
  kill "$started"
  # The locker's signal, as the idle mode will hear it.
  session_start dbus-monitor --session "type='signal',interface='org.freedesktop.ScreenSaver',member='ActiveChanged'" \
    >"$signals" 2>&1
  wait_until 10 grep -q NameAcquired "$signals" || fail "dbus-monitor did not start: $(cat "$signals")"
  start_full_screen || return
  kde_lock && pass "Lock: the locker says it is active" || fail "Lock: the locker does not say it is active"
  # The locker takes the keyboard from the saver's surface.
  expect_close "the session's lock"
  wait_until 5 grep -A1 'path=/ScreenSaver; interface=org.freedesktop.ScreenSaver; member=ActiveChanged' "$signals" |
    grep -q 'boolean true' && pass "ActiveChanged(true) on /ScreenSaver" || fail "no ActiveChanged(true): $(cat "$signals")"
}

monitors() {
  start_saver
  expect_output start-0 0 centred_on_1024x768 || { running || return; }
  expect_output start-1 1 centred_on_1024x768
  end_by_key
}

# ---- the run -----------------------------------------------------------------

saver_has_wayland || abort "the saver has no Wayland backend: $(AOKIRI_VIDEO=no-such-backend "$saver" /s 2>&1 | tail -n 1)"
outputs=1
[ "${scenarios[*]}" = monitors ] && outputs=2
start_kwin "$outputs" "$helpers"
pass "kwin runs with $outputs output(s), each showing the background alone"
session_saver=$(session_copy "$saver") || abort "could not copy the saver into the session's folder"
export AOKIRI_CONFIG_DIR="$session_dir/config"
platform=native

for scenario in "${scenarios[@]}"; do
  echo "-- $scenario"
  case "$scenario" in
    start) start ;;
    key | click | travel4 | travel5) close_rule "$scenario" ;;
    second_start) second_start ;;
    session)
      [ "$scenario" = "${scenarios[-1]}" ] || { echo "the session scenario locks the session: it comes last" >&2; exit 2; }
      session_tools ;;
    monitors)
      [ "$outputs" = 2 ] || { echo "the monitors scenario needs a session of its own, with two outputs" >&2; exit 2; }
      monitors ;;
    *) echo "unknown scenario $scenario" >&2; exit 2 ;;
  esac
  # What a scenario left running ends before the next.
  [ -n "$saver_pid" ] && { kill "$saver_pid" 2>/dev/null; wait "$saver_pid" 2>/dev/null; saver_pid=; }
done
finish
