#!/usr/bin/env bash
# The native saver on an X server (Xvfb), end to end: what the screen shows
# full screen and in a preview, the single full-screen saver across
# processes, and the preview's end with its parent window.
#   x11_saver.sh AOKIRI X11_WINDOW_HELPER RESOURCES_DIR
# Uses the DISPLAY that scripts/test.sh sets up (1024 x 768); the 800 x 600
# check starts a screen of its own.
set -uo pipefail
saver="$1" helper="$2" frames="$3"
work=$(mktemp -d)
source "$(dirname "$0")/../../scripts/lib.sh"
source "$(dirname "$0")/common.sh"
failures=0
export AOKIRI_VIDEO=x11 AOKIRI_CONFIG_DIR="$work/config"
mkdir -p "$AOKIRI_CONFIG_DIR"

cleanup() { rm -rf "$work"; }
trap cleanup EXIT

settings() { printf '%b' "$1" >"$AOKIRI_CONFIG_DIR/Wf_Aokiri.ini"; }
no_settings() { rm -f "$AOKIRI_CONFIG_DIR/Wf_Aokiri.ini"; }

# shoot NAME PROBE: the screen as $work/NAME.png, once the saver has drawn
# at the pixel PROBE (a machine under load may take a while).
shoot() {
  for _ in $(seq 50); do
    import -window root "$work/$1.png"
    [ "$(region_max "$work/$1.png" "$2")" -gt 0 ] && return 0
    sleep 0.2
  done
  fail "$1: nothing drawn at $2"
}

# shoot_frame_over NAME AREA: the screen as $work/NAME.png once a frame
# shows over the whole of AREA, another program's white window: the mean
# of AREA is then neither that white nor the saver's black before its
# first tick (a frame's is about half way).
shoot_frame_over() {
  local mean
  for _ in $(seq 50); do
    import -window root "$work/$1.png"
    mean=$(region_mean "$work/$1.png" "$2")
    [ "$mean" -gt 50 ] && [ "$mean" -lt 200 ] && return 0
    sleep 0.2
  done
  fail "$1: no frame over $2 (mean $mean)"
}

# expect_end PID NAME: the process ends with exit code 0 within 5 s.
expect_end() {
  local code=0
  for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$1" 2>/dev/null; then
    fail "$2: still running"
    kill "$1"
    return
  fi
  wait "$1" || code=$?
  [ "$code" = 0 ] && pass "$2: exit code 0" || fail "$2: exit code $code"
}

# full_screen NAME PROBE: runs /s, shoots the screen to $work/NAME.png once
# a frame shows at PROBE, then a key ends it.
full_screen() {
  "$saver" /s &
  local pid=$!
  wait_for_window "Screen Saver" || fail "$1: no saver window"
  shoot "$1" "$2"
  xdotool key a
  expect_end "$pid" "$1: a key"
}

# ---- 1024 x 768, no settings file: the frame at (272, 64), the rest black ----
no_settings
full_screen centre 1x1+512+384
shot="$work/centre.png"
for frame in BITMAP00 BITMAP01 BITMAP02; do
  got=$(convert "$shot" -crop 480x640+272+64 +repage "$work/region.png" && compare -metric AE "$work/region.png" "$frames/$frame.bmp" null: 2>&1)
  [ "$got" = 0 ] && break
done
[ "$got" = 0 ] && pass "a frame exactly at (272, 64): $frame" || fail "no frame exactly at (272, 64)"
expect_black "$shot" 272x768+0+0 "left of the frame"
expect_black "$shot" 272x768+752+0 "right of the frame"
expect_black "$shot" 480x64+272+0 "above the frame"
expect_black "$shot" 480x64+272+704 "below the frame"

# ---- Without sound or text the saver opens no sound, font or picture library --
"$saver" /s &
pid=$!
wait_for_window "Screen Saver" || fail "libraries: no saver window"
shoot libraries 1x1+512+384
for library in libasound libXft libfontconfig libpng; do
  grep -q "/$library" "/proc/$pid/maps" && fail "the saver maps $library" || pass "the saver maps no $library"
done
xdotool key a
expect_end "$pid" "libraries: a key"

# ---- Input that another client makes up is not the user's --------------------
# A key, a button, a motion far away and a loss of focus, all sent with
# XSendEvent: the saver goes on through two more frames, then a real key
# ends it.
"$saver" /s &
pid=$!
window=$(wait_for_shown '^Screen Saver$' 10) || fail "made-up input: no saver window"
shoot made-up 1x1+512+384
"$helper" send "$window" || fail "made-up input: the helper could not send"
frames_go_on "$pid" 480x640+272+64 && pass "made-up input: two more frames, still running" ||
  fail "made-up input: the saver did not go on"
xdotool key a
expect_end "$pid" "made-up input, then a real key"

# ---- MOVING 7 pins the frame at (0, 0) ---------------------------------------
settings "[MOVING_SECTION]\nMOVING=7\n"
full_screen pinned 1x1+240+320
no_settings
expect_frame "$work/pinned.png" "pinned frame" 0 0 480 640
expect_black "$work/pinned.png" 544x768+480+0 "right of the pinned frame"

# ---- A second full-screen start leaves the first one the screen --------------
"$saver" /s &
first=$!
wait_for_window "Screen Saver" || fail "no first saver window"
code=0
timeout 10 "$saver" /s || code=$?
[ "$code" = 0 ] && pass "a second /s ends at once with 0" || fail "a second /s: exit code $code"
kill -0 "$first" 2>/dev/null && pass "the first saver runs on" || fail "the first saver has gone"
xdotool key a
expect_end "$first" "the first saver"

# in_parent NAME COMMAND...: runs the saver's COMMAND, with PARENT in its
# arguments standing for the number of another program's window, and checks
# that it draws over that window's whole area, stays through input there,
# sits at the window's corner with its size, and ends when the window goes.
in_parent() {
  local name="$1" child; shift
  coproc parent { "$helper" parent; }
  local parent_id
  read -r -t 10 parent_id <&"${parent[0]}" || { fail "$name: the helper made no parent window"; return; }
  "${@//PARENT/$parent_id}" &
  local run=$!
  shoot_frame_over "$name" 320x240+100+100
  expect_frame "$work/$name.png" "$name" 100 100 320 240
  expect_averaged_frame "$work/$name.png" 320x240+100+100 "$frames"/BITMAP0[012].bmp
  xdotool mousemove 200 200 key a click 1
  frames_go_on "$run" 320x240+100+100 && pass "$name: input is not its business" || fail "$name: ended on input"
  echo destroy >&"${parent[1]}"
  read -r -t 10 child <&"${parent[0]}" || child="(no answer from the helper)"
  [ "$child" = "child 0 0 320 240" ] && pass "$name: over the window's area: $child" || fail "$name: '$child'"
  expect_end "$run" "$name when its window goes"
}

# The preview inside a settings page; the X screen-saver daemons' window,
# by number or named by the daemon to -root.
in_parent preview "$saver" /p PARENT
in_parent window-id "$saver" -window-id PARENT
in_parent root env XSCREENSAVER_WINDOW=PARENT "$saver" --root

# ---- 800 x 600: the frame stretched over the whole screen --------------------
saved_display="$DISPLAY"
start_virtual_display 800x600x24
no_settings
full_screen stretched 1x1+400+300
expect_frame "$work/stretched.png" "stretched frame" 0 0 800 600
expect_averaged_frame "$work/stretched.png" 800x600+0+0 "$frames"/BITMAP0[012].bmp
stop_virtual_display
export DISPLAY="$saved_display"

echo "$failures failed"
[ "$failures" -eq 0 ]
