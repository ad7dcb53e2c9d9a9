#!/usr/bin/env bash
# The real saver on the tests' X server, end to end: what the screen shows
# full screen, in a preview and on a screen of another size, and the exit
# codes; the Windows build under Wine or the native build on X11.
#   saver.sh PLATFORM SAVER HELPER FRAMES_DIR
# PLATFORM wine: SAVER is the win64 aokiri.scr and HELPER the tests' Windows
# helper, through whose CreateProcessA tails go byte for byte. PLATFORM
# native: SAVER is build/native/aokiri and HELPER the tests' X client that
# stands for another program's windows.
# Uses the tests' DISPLAY (1024 x 768) and, under Wine, the WINEPREFIX; the
# 800 x 600 check starts a screen of its own (and a copy of the prefix).
set -uo pipefail
source "$(dirname "$0")/common.sh"
skip_without_xvfb
work=$(mktemp -d)
use_platform "$1"
saver="$2" helper="$3" frames="$4"
failures=0

settings_file=$(settings_path)
cleanup() {
  stop_virtual_display  # the 800 x 600 screen, when a failure left it
  on_wine && rm -f "$settings_file"
  rm -rf "$work"
}
trap cleanup EXIT

hex() { printf '%s' "$1" | od -An -tx1 | tr -d ' \n'; }

# launch TAIL [PROGRAM [SECONDS]]: under Wine, runs the saver with
# "aokiri.scr TAIL" as its whole command line and prints its 32-bit exit
# code, or says that it ran longer than SECONDS (60, well inside CTest's
# limit for the whole script, so that a hang names its tail).
launch() {
  local seconds="${3:-60}"
  timeout "$seconds" "$AOKIRI_WINE" "$helper" launch "$(windows_path "${2:-$saver}")" "$(hex "aokiri.scr $1")" 2>/dev/null |
    tr -d '\r' | sed -n 's/^exit code //p'
  [ "${PIPESTATUS[0]}" != 124 ] || echo "no end within $seconds s"
}

expect_exit() {
  local tail="$1" expected="$2" got
  got=$(launch "$tail" "${3:-$saver}")
  [ "$got" = "$expected" ] && pass "exit code $got for tail $(printf '%q' "$tail")" ||
    fail "tail $(printf '%q' "$tail"): exit code '$got', expected $expected"
}

# expect_end PID NAME: the process ends with exit code 0 within 5 s.
expect_end() {
  local code
  wait_for_exit "$1" 5
  code=$?
  [ "$code" = 0 ] && pass "$2: exit code 0" || fail "$2: exit code $code"
}

# start_full_screen NAME: starts /s in the background, its process in
# $running. Under Wine the helper launches it and leaves its exit code in
# $work/NAME.code. (Not inside $(...): a Wine process may hold the
# capture's pipe open.)
start_full_screen() {
  if on_wine; then launch /s >"$work/$1.code" & else "$saver" /s & fi
  running=$!
}

# end_full_screen NAME: ends the saver that start_full_screen started: under
# Wine by a WM_CLOSE from the helper, natively by a key. Its exit code is 0.
end_full_screen() {
  if on_wine; then
    "$AOKIRI_WINE" "$helper" close WindowsScreenSaverClass "Screen Saver"
    wait_for_exit "$running" 60
    [ "$(cat "$work/$1.code")" = 0 ] && pass "$1: exit code 0 after closing" ||
      fail "$1: exit code '$(cat "$work/$1.code")' after closing"
  else
    xdotool key a
    expect_end "$running" "$1: a key"
  fi
}

# shoot NAME PROBE: the screen as $work/NAME.png, once the saver covers it
# and has drawn at the pixel PROBE (a machine under load may take a while).
shoot() {
  for _ in $(seq 50); do
    import -window root "$work/$1.png"
    drawn "$work/$1.png" "$2" && return 0
    sleep 0.2
  done
  fail "$1: not covered, or nothing drawn at $2, after 10 s"
}

# full_screen NAME PROBE: runs /s, shoots the screen to $work/NAME.png once
# the saver has drawn at PROBE, then ends it.
full_screen() {
  start_full_screen "$1"
  wait_for_window "Screen Saver" || fail "$1: no saver window"
  shoot "$1" "$2"
  end_full_screen "$1"
}

# Tails that name no usable mode end with -1; on Windows 9x the password
# change runs and ends with 0. (The native tails: headless_saver.sh.)
exit_codes_of_tails() {
  for tail in /x /1 '/?' $'\x80' $'\xE9s' /p '/p 0' '/p:567' '/p 12ab' '/a 567' $'/\ts'; do
    expect_exit "$tail" -1
  done
  cp "$saver" "$work/aokiri98.scr"
  "$AOKIRI_WINE" reg add 'HKCU\Software\Wine\AppDefaults\aokiri98.scr' /v Version /t REG_SZ /d win98 /f >/dev/null 2>&1
  expect_exit '/a 567' 0 "$work/aokiri98.scr"
  "$AOKIRI_WINE" reg delete 'HKCU\Software\Wine\AppDefaults\aokiri98.scr' /f >/dev/null 2>&1
}

# Without sound or text the native saver opens no sound, font or picture
# library.
no_libraries_unasked() {
  "$saver" /s &
  local pid=$!
  wait_for_window "Screen Saver" || fail "libraries: no saver window"
  shoot libraries 1x1+512+384
  local maps
  maps=$(cat "/proc/$pid/maps") && grep -q '/libX11' <<<"$maps" ||
    { fail "libraries: the saver's memory map cannot be read, or lacks libX11"; return; }
  for library in libasound libXft libfontconfig libpng; do
    grep -q "/$library" <<<"$maps" && fail "the saver maps $library" || pass "the saver maps no $library"
  done
  xdotool key a
  expect_end "$pid" "libraries: a key"
}

# Input that another X client makes up is not the user's: a key, a button,
# a motion far away and a loss of focus, all sent with XSendEvent. The
# saver goes on through two more frames, then a real key ends it.
made_up_input_ignored() {
  "$saver" /s &
  local pid=$! window
  window=$(wait_for_shown '^Screen Saver$' 10) || fail "made-up input: no saver window"
  shoot made-up 1x1+512+384
  "$helper" send "$window" || fail "made-up input: the helper could not send"
  frames_go_on "$pid" 480x640+272+64 && pass "made-up input: two more frames, still running" ||
    fail "made-up input: the saver did not go on"
  xdotool key a
  expect_end "$pid" "made-up input, then a real key"
}

# A second full-screen start ends at once with 0 and leaves the first one
# the screen.
second_start_leaves_the_first() {
  local code
  start_full_screen first
  wait_for_window "Screen Saver" || fail "no first saver window"
  if on_wine; then
    code=$(launch /s "$saver" 20)
  else
    code=0
    timeout 10 "$saver" /s || code=$?
  fi
  [ "$code" = 0 ] && pass "a second /s ends at once with 0" || fail "a second /s: exit code '$code'"
  kill -0 "$running" 2>/dev/null && pass "the first saver runs on" || fail "the first saver has gone"
  end_full_screen first
}

# Under Wine, the preview inside a window of another process. Wine 8 shows
# nothing that a child window draws into a window of another process, so
# the check is on the child that the parent finds in itself.
preview_in_other_process() {
  "$AOKIRI_WINE" "$helper" parent >"$work/parent.txt" 2>/dev/null &
  local parent_pid=$! parent preview child
  for _ in $(seq 100); do [ -s "$work/parent.txt" ] && break; sleep 0.1; done
  parent=$(head -n 1 "$work/parent.txt" | tr -d '\r')
  [ -n "$parent" ] || fail "the helper made no parent window"
  launch "/p $parent" >"$work/preview.code" &
  preview=$!
  "$AOKIRI_WINE" "$helper" preview-shown SettingsPage "settings page" || fail "no preview inside the parent after 10 s"
  "$AOKIRI_WINE" "$helper" close SettingsPage "settings page"
  wait_for_exit "$preview" 60
  wait_for_exit "$parent_pid" 60
  child=$(tr -d '\r' <"$work/parent.txt" | sed -n 's/^child //p')
  [ "$child" = "0 0 320 240 style 52000000" ] && pass "preview child over the parent's client area: $child" ||
    fail "preview child: '$child'"
  [ "$(cat "$work/preview.code")" = 0 ] && pass "preview: exit code 0 when its parent goes" ||
    fail "preview: exit code '$(cat "$work/preview.code")'"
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

# in_parent NAME COMMAND...: natively, runs the saver's COMMAND, with PARENT
# in its arguments standing for the number of another program's window, and
# checks that it draws over that window's whole area, stays through input
# there, sits at the window's corner with its size, and ends when the
# window goes.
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

# On 800 x 600 the frame is stretched over the whole screen: a screen of
# its own, and under Wine a copy of the prefix with a server of its own.
stretched_on_800x600() {
  local saved_display="$DISPLAY" saved_prefix="${WINEPREFIX:-}"
  start_virtual_display 800x600x24 || { fail "no 800 x 600 screen"; return; }
  if on_wine; then
    cp -a "$WINEPREFIX" "$work/prefix800"
    export WINEPREFIX="$work/prefix800"
    "$AOKIRI_WINESERVER" -p
    "$AOKIRI_WINE" wineboot >/dev/null 2>&1
  fi
  no_settings
  full_screen stretched 1x1+400+300
  expect_covered "$work/stretched.png" stretched
  expect_frame "$work/stretched.png" "stretched frame" 0 0 800 600
  expect_averaged_frame "$work/stretched.png" 800x600+0+0 "$frames"/BITMAP0[012].bmp
  if on_wine; then
    "$AOKIRI_WINESERVER" -k
    export WINEPREFIX="$saved_prefix"
  fi
  stop_virtual_display
  export DISPLAY="$saved_display"
}

on_wine && exit_codes_of_tails

# ---- 1024 x 768, no settings file: the frame at (272, 64), the rest black ----
no_settings
full_screen centre 1x1+512+384
shot="$work/centre.png"
expect_one_of_frames "$shot" 272 64 "$frames"/BITMAP0[012].bmp
expect_covered "$shot" centre
expect_frame "$shot" frame 272 64 480 640
expect_black_around "$shot" 272 64

if ! on_wine; then
  no_libraries_unasked
  made_up_input_ignored
fi
second_start_leaves_the_first

# ---- MOVING 7 pins the frame at (0, 0) ---------------------------------------
write_settings '[MOVING_SECTION]\r\nMOVING=7\r\n'
full_screen pinned 1x1+240+320
no_settings
shot="$work/pinned.png"
expect_covered "$shot" pinned
expect_frame "$shot" "pinned frame" 0 0 480 640
expect_black "$shot" 544x768+480+0 "right of the pinned frame"
expect_black "$shot" 480x128+0+640 "below the pinned frame"

# ---- Previews --------------------------------------------------------------
if on_wine; then
  preview_in_other_process
else
  # The preview inside a settings page; the X screen-saver daemons' window,
  # by number or named by the daemon to -root.
  in_parent preview "$saver" /p PARENT
  in_parent window-id "$saver" -window-id PARENT
  in_parent root env XSCREENSAVER_WINDOW=PARENT "$saver" --root
fi

stretched_on_800x600

echo "$failures failed"
[ "$failures" -eq 0 ]
