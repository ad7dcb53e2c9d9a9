#!/usr/bin/env bash
# The shipped 32-bit aokiri.scr under the 32-bit Wine of scripts/wine32.sh,
# on the 1024 x 768 virtual X server that `scripts/test.sh --i686` starts.
# Every Wine process here pays for a start under emulation, so the suite
# keeps to one run per behaviour:
#   - the exit codes of tails that open no window (a Unix exit status: -1 is 255)
#   - /s: the first frame at (272, 64), the rest black; a key ends it with 0,
#     and so do a pointer move and a key after it
#   - /p: the preview child over the client area of another process's window
#   - /c in a Japanese locale: Enter ends with 1 and writes the four defaults
#   - Windows 98 with a password: the tests' checker refuses the first key
#     and accepts the second; the saver then ends with 0
#   - the fault guard's exit code, in the 32-bit test helper
# Usage: i686_smoke.sh WINE SCR HELPER CHECKER
#   WINE     the launcher of the 32-bit Wine, with WINEPREFIX set
#   SCR      build/win32/aokiri.scr
#   HELPER   the tests' helper program, built for i686
#   CHECKER  the tests' PASSWORD.CPL, built for i686
set -uo pipefail
[ $# -eq 4 ] || { echo "usage: $0 WINE SCR HELPER CHECKER" >&2; exit 2; }
wine="$1" scr=$(realpath "$2") helper=$(realpath "$3") checker=$(realpath "$4")
source "$(dirname "$0")/common.sh"
: "${DISPLAY:?an X server is needed}" "${WINEPREFIX:?a 32-bit Wine prefix is needed}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ini="$WINEPREFIX/drive_c/windows/Wf_Aokiri.ini"
passed=0 failures=0
pass() { echo "ok: $*"; passed=$((passed + 1)); }

# Emulated starts are slow: the waits are long, and each step says its time.
step() {
  local started=$SECONDS
  echo "== $1"
  "${@:2}"
  echo "   $(($SECONDS - started)) s"
}

# expect_code WHAT GOT EXPECTED [OUTPUT]: OUTPUT, what the program wrote,
# is shown when the code is wrong.
expect_code() {
  [ "$2" = "$3" ] && { pass "$1: exit status $2"; return; }
  fail "$1: exit status $2, expected $3"
  [ -n "${4:-}" ] && [ -s "$4" ] && tail -n 20 "$4" | sed 's/^/  | /'
}

# The test's own registry settings, once per prefix: no sound card, and a
# copy of the saver that Wine runs as Windows 98 with a password set.
prepare_registry() {
  [ -f "$WINEPREFIX/.smoke-registry" ] && return 0
  printf '%s\r\n' 'REGEDIT4' '' \
    '[HKEY_CURRENT_USER\Software\Wine\Drivers]' '"Audio"=""' '' \
    '[HKEY_CURRENT_USER\Software\Wine\AppDefaults\aokiri98.scr]' '"Version"="win98"' '' \
    '[HKEY_CURRENT_USER\Control Panel\Desktop]' '"ScreenSaveUsePassword"=dword:00000001' >"$work/smoke.reg"
  "$wine" regedit /S "$(windows_path "$work/smoke.reg")" && touch "$WINEPREFIX/.smoke-registry"
}

tails() {
  local tail code
  for tail in /x '/p 0' '/a 567'; do
    "$wine" "$scr" $tail >/dev/null 2>&1
    code=$?
    expect_code "tail '$tail'" "$code" 255
  done
}

# Starts $1 full screen with the pointer at ($2, $3), 500 400 unless given,
# and waits for its window and then its first frame.
start_full_screen() {
  xdotool mousemove "${2:-500}" "${3:-400}"
  "$wine" "$1" /s >"$work/saver.out" 2>&1 &
  saver=$!
  wait_for_shown "^Screen Saver$" 300 >/dev/null || { fail "no saver window"; return 1; }
  for _ in $(seq 300); do
    import -window root "$work/full-screen.png" 2>/dev/null
    drawn "$work/full-screen.png" 480x640+272+64 && return 0
    sleep 0.2
  done
  fail "no frame within a minute of the window"
  return 1
}

full_screen() {
  rm -f "$ini"
  start_full_screen "$scr" || { kill "$saver" 2>/dev/null; return; }
  local shot="$work/full-screen.png"
  expect_covered "$shot" "full screen"
  expect_frame "$shot" frame 272 64 480 640
  expect_black_around "$shot" 272 64
  xdotool key a
  wait_for_exit "$saver" 120
  expect_code "a key ends /s" $? 0 "$work/saver.out"
}

# The pointer travels far, then a key comes while the saver closes.
pointer_then_key() {
  rm -f "$ini"
  start_full_screen "$scr" 300 200 || { kill "$saver" 2>/dev/null; return; }
  xdotool mousemove 500 400
  xdotool key a
  wait_for_exit "$saver" 120
  expect_code "a pointer move, then a key, end /s" $? 0 "$work/saver.out"
}

preview() {
  rm -f "$ini"
  "$wine" "$helper" parent >"$work/parent.txt" 2>/dev/null &
  local parent_pid=$! parent
  # An emulated start on a busy machine can take minutes: wait for the
  # helper's answer, or for its end, for up to ten.
  for _ in $(seq 1200); do
    [ -s "$work/parent.txt" ] || ! kill -0 "$parent_pid" 2>/dev/null && break
    sleep 0.5
  done
  parent=$(head -n 1 "$work/parent.txt" | tr -d '\r')
  [ -n "$parent" ] || { fail "the helper made no parent window"; kill "$parent_pid" 2>/dev/null; return; }
  "$wine" "$scr" /p "$parent" >/dev/null 2>&1 &
  local preview_pid=$!
  # Nothing outside shows when the child is there: the helper looks for it
  # (for 10 s after its own start) until it is found or the preview ended.
  local shown=1
  for _ in 1 2 3 4 5; do
    "$wine" "$helper" preview-shown SettingsPage "settings page" >/dev/null 2>&1 && { shown=0; break; }
    kill -0 "$preview_pid" 2>/dev/null || break
  done
  [ "$shown" = 0 ] || fail "no preview child in the parent window"
  "$wine" "$helper" close SettingsPage "settings page" >/dev/null 2>&1
  wait_for_exit "$preview_pid" 120
  expect_code "the preview ends when its parent goes" $? 0
  wait_for_exit "$parent_pid" 60 >/dev/null
  local child
  child=$(tr -d '\r' <"$work/parent.txt" | sed -n 's/^child //p')
  [ "$child" = "0 0 320 240 style 52000000" ] && pass "preview child over the parent's client area: $child" ||
    fail "preview child: '$child'"
}

settings_dialog() {
  rm -f "$ini"
  (
    use_japanese_locale "$AOKIRI_ROOT/build/locale" || exit 1
    "$wine" "$scr" /c >/dev/null 2>&1 &
    pid=$!
    dialog=$(wait_for_shown "設定画面" 300) || { kill "$pid"; exit 124; }
    sleep 2
    xdotool windowfocus "$dialog" 2>/dev/null
    xdotool key Return
    wait_for_exit "$pid" 120
  )
  expect_code "Enter in the settings dialog" $? 1
  local expected written
  expected=$(printf '[SPEED_SECTION]\nSPEED=2\n[MOVING_SECTION]\nMOVING=0\n[SOUND_SECTION]\nSOUND=1\n[DISTANCE_SECTION]\nDISTANCE=1')
  written=$(tr -d '\r' <"$ini" 2>/dev/null | grep -v '^$')
  [ "$written" = "$expected" ] && pass "the four defaults written" || fail "the settings file holds: $written"
}

windows98() {
  rm -f "$ini"
  cp "$scr" "$work/aokiri98.scr"
  cp "$checker" "$work/PASSWORD.CPL"
  export AOKIRI_CHECKER_ANSWER=01 AOKIRI_CHECKER_LOG="$work/checker.log"
  start_full_screen "$work/aokiri98.scr" || { kill "$saver" 2>/dev/null; return; }
  xdotool key a
  sleep 20
  local asked
  asked=$(wc -l <"$work/checker.log" 2>/dev/null || echo 0)
  kill -0 "$saver" 2>/dev/null && [ "$asked" -eq 1 ] && pass "refused once, the saver stays" ||
    fail "after a refusal: asked $asked times, running: $(kill -0 "$saver" 2>/dev/null && echo yes || echo no)"
  xdotool key a
  wait_for_exit "$saver" 120
  expect_code "accepted on the second key" $? 0 "$work/saver.out"
  unset AOKIRI_CHECKER_ANSWER AOKIRI_CHECKER_LOG
}

# The write through a null pointer reaches Wine as an illegal instruction
# (c000001d) under qemu, which does not report the x86 trap number that Wine
# reads; on a real processor it is an access violation (c0000005).
fault_guard() {
  "$wine" "$helper" fault >"$work/fault.txt" 2>/dev/null
  expect_code "the fault guard" $? 3
  local printed
  printed=$(tr -d '\r' <"$work/fault.txt" | sed 's/^outer filter c000001d$/outer filter c0000005/')
  local expected='outer filter e0000001
continued
outer filter c0000005
SetSaverRunning(0)'
  [ "$printed" = "$expected" ] && pass "the platform's filter first, then the guard" ||
    fail "the helper printed: $(tr -d '\r' <"$work/fault.txt")"
}

step "registry" prepare_registry
step "tails" tails
step "full screen" full_screen
step "pointer, then a key" pointer_then_key
step "preview" preview
step "settings dialog" settings_dialog
step "Windows 98 password" windows98
step "fault guard" fault_guard
echo "i686 smoke: $passed passed, $failures failed"
