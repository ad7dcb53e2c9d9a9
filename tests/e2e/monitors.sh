#!/usr/bin/env bash
# The saver full screen on an X server split into two monitors of different
# sizes, each a screen of its own: A 1024 x 768 at (0, 0) and B 800 x 600 at
# (1024, 0). With no settings file, A shows a frame unscaled at its centre
# and B, less than 640 high, the frame averaged over the whole of it; the
# rest of the X screen is black. A key ends the saver with 0.
# Natively the monitors then change while it runs: without B the frames are
# laid out on A alone and B's area is erased; a monitor C added elsewhere
# shows its own frame. (Wine reads the monitors once, as it starts.)
# The behaviour suite's monitor cases run on the same two monitors.
#   monitors.sh PLATFORM SAVER FRAMES_DIR TESTS
# PLATFORM wine: SAVER is the win64 aokiri.scr, run in a copy of WINEPREFIX;
# native: build/native/aokiri, with the suite on its X11 backend. TESTS is
# the behaviour suite's program. An X server of the script's own; the
# tests' DISPLAY and prefix are not touched.
set -uo pipefail
source "$(dirname "$0")/common.sh"
skip_without_xvfb
command -v xrandr >/dev/null || {
  echo "SKIP: xrandr is not installed (Debian: x11-xserver-utils); it splits the X server into monitors"
  exit "$AOKIRI_SKIPPED"
}
[ $# -eq 4 ] || { echo "usage: $0 PLATFORM SAVER FRAMES_DIR TESTS" >&2; exit 2; }
saver=$(realpath "$2") frames=$(realpath "$3") tests=$(realpath "$4")
far_frames=("$frames"/BITMAP0[012].bmp)
work=$(mktemp -d)
kept="/tmp/monitors-e2e/$1"  # the screenshots, when a check fails
failures=0
saver_pid='' own_prefix=''

cleanup() {
  [ -n "$saver_pid" ] && kill "$saver_pid" 2>/dev/null
  [ -n "$own_prefix" ] && WINEPREFIX="$own_prefix" "$AOKIRI_WINESERVER" -k 2>/dev/null
  stop_virtual_display
  if [ "$failures" -gt 0 ] && compgen -G "$work/*.png" >/dev/null; then
    rm -rf "$kept" && mkdir -p "$kept" && cp "$work"/*.png "$kept" && echo "the screenshots are in $kept"
  fi
  rm -rf "$work"
}
trap cleanup EXIT

own_xvfb 119 1824x768x24

# set_monitors XRANDR_ARGUMENTS...: each argument one xrandr call.
set_monitors() {
  local call
  for call in "$@"; do
    # shellcheck disable=SC2086  # the call's words
    xrandr $call >/dev/null 2>"$work/xrandr.err" || abort "xrandr $call: $(cat "$work/xrandr.err")"
  done
}

# The first monitor takes Xvfb's one output, which removes the monitor that
# covered the whole screen. Wine must find them there before it starts.
set_monitors "--setmonitor A 1024/270x768/200+0+0 screen" "--setmonitor B 800/210x600/160+1024+0 none"
listed=$(xrandr --listmonitors | sed -nE 's/^ *[0-9]+: \+?\*?([A-Z]+) ([0-9]+)\/[0-9]+x([0-9]+)\/[0-9]+(\+[0-9]+\+[0-9]+).*/\1 \2x\3\4/p' | tr '\n' ' ')
[ "$listed" = "A 1024x768+0+0 B 800x600+1024+0 " ] || abort "the X server's monitors are '$listed', not A and B"

use_platform "$1"
if on_wine; then
  # A copy of the tests' prefix with a server on this X server. Wine 8
  # reports the monitors (Xinerama's heads, from RandR's monitors) only
  # with its RandR path off; Managed N: without a window manager Wine would
  # wait 2 s for one as the saver's window goes.
  own_prefix="$work/prefix"
  cp -a "$WINEPREFIX" "$own_prefix" || abort "could not copy the prefix $WINEPREFIX"
  export WINEPREFIX="$own_prefix"
  [ -f "$WINEPREFIX/user.reg" ] || printf 'WINE REGISTRY Version 2\n\n#arch=win64\n' >"$WINEPREFIX/user.reg"
  printf '\n[Software\\\\Wine\\\\X11 Driver]\n"UseXRandR"="N"\n' >>"$WINEPREFIX/user.reg"
  printf '\n[Software\\\\Wine\\\\AppDefaults\\\\aokiri.scr\\\\X11 Driver]\n"Managed"="N"\n' >>"$WINEPREFIX/user.reg"
  "$AOKIRI_WINESERVER" -p
  "$AOKIRI_WINE" wineboot >/dev/null 2>&1
fi
# The copied prefix may hold the settings another test left.
no_settings

# The monitor calls, as the behaviour suite checks them, on these monitors.
monitor_calls() {
  local log="$work/monitor-calls.txt"
  if on_wine; then
    "$AOKIRI_WINE" "$tests" --gtest_filter='Monitors.*' >"$log" 2>&1
  else
    AOKIRI_VIDEO=x11 AOKIRI_CONFIG_DIR="$work/config" "$tests" --gtest_filter='Monitors.*' >"$log" 2>&1
  fi && grep -q '^\[  PASSED  \] 3 tests' "$log" && pass "the monitor calls on two monitors" ||
    { fail "the monitor calls on two monitors:"; grep -E 'Failure|Expected|Which is|actual|\[  FAILED' "$log" | head -n 20; }
}
monitor_calls

# expect_frame_alone SHOT MONITOR GEOMETRY X Y: a frame stands unscaled at
# (X, Y) on the monitor (WIDTHxHEIGHT+X+Y), black around it.
expect_frame_alone() {
  local shot="$1" x="$4" y="$5"
  expect_one_of_frames "$shot" "$x" "$y" "${far_frames[@]}"
  expect_black_around "$shot" "$x" "$y" "$2's frame" "$3"
}

# What the screen shows, as checks of a shot: on A and B at the start; on A
# alone once B has gone; on A and C once C has come. The X screen keeps its
# size throughout, and the saver covers all of it.
a_and_b() {
  expect_covered "$1" "A and B"
  expect_frame_alone "$1" A 1024x768+0+0 272 64
  expect_frame "$1" "B's frame" 1024 0 800 600
  expect_averaged_frame "$1" 800x600+1024+0 "${far_frames[@]}"
  expect_black "$1" 800x168+1024+600 "the X screen below B"
}
a_alone() {
  expect_covered "$1" "A alone"
  expect_frame_alone "$1" A 1024x768+0+0 272 64
  expect_black "$1" 800x768+1024+0 "B's former area"
}
a_and_c() {
  expect_covered "$1" "A and C"
  expect_frame_alone "$1" A 1024x768+0+0 272 64
  expect_frame_alone "$1" C 640x700+1100+0 1180 30
  expect_black "$1" 76x768+1024+0 "the X screen left of C"
  expect_black "$1" 84x768+1740+0 "the X screen right of C"
  expect_black "$1" 640x68+1100+700 "the X screen below C"
}

# expect_screen NAME CHECKS: shot_until on the whole X screen.
shoot_screen() { import -window root "$1"; }
expect_screen() { shot_until "$1" shoot_screen "$2"; }

# Wine's output goes to a file: a Wine program may hold a pipe open.
# shellcheck disable=SC2154  # use_platform sets the loader
"${loader[@]}" "$saver" /s >"$work/saver.log" 2>&1 &
saver_pid=$!
expect_screen start a_and_b

if ! on_wine; then
  set_monitors "--delmonitor B"
  expect_screen without-b a_alone
  set_monitors "--setmonitor C 640/170x700/190+1100+0 none"
  expect_screen with-c a_and_c
fi

if running; then
  xdotool key a
  wait_for_exit "$saver_pid" 10
  code=$?
  saver_pid=
  [ "$code" = 0 ] && pass "a key: exit code 0" || fail "a key: exit code $code"
else
  saver_ended "before the key"
fi
[ "$failures" -eq 0 ] || { echo "the saver's output:"; cat "$work/saver.log"; }

echo "$failures failed"
[ "$failures" -eq 0 ]
