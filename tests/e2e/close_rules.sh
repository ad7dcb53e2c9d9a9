#!/usr/bin/env bash
# End to end on the tests' X server: the real saver /s, real input from
# xdotool, and the process's exit code; the Windows build under Wine, or the
# native build on X11.
#
#   close_rules.sh PLATFORM SCENARIO SAVER COMPANION
#
# PLATFORM wine: SAVER is the win64 aokiri.scr, COMPANION the tests' own
# PASSWORD.CPL, and the prefix is WINEPREFIX. PLATFORM native: SAVER is
# build/native/aokiri and COMPANION the tests' X client that takes the
# focus. Scenarios:
#   key, click, travel4, travel5: full screen, no password lock
#   deactivate: another program's window comes up and takes the activation
#   9x-refused, 9x-accepted (Wine only): Wine reports Windows 98 to the saver,
#     a password is set, and the tests' checker answers 0 or 1 to a key press
#
# Without a window manager, Wine waits about 2 s inside DestroyWindow before
# the window goes: a saver that closes ends about 2 s after the input
# (measured here: 2.05 to 2.1 s). CLOSE_SECONDS allows for that. A saver
# that is to stay must draw two more frames after the input: its input
# comes before its next tick, and a close it posted would come before the
# tick after, so the second frame shows that it handled the input and went on.
set -eEuo pipefail
# A command that fails unexpectedly ends the script: say which, and where.
trap 'status=$?; echo "FAIL: $(basename "$0") line $LINENO: \"$BASH_COMMAND\" ended with status $status" >&2' ERR

source "$(dirname "$0")/common.sh"
skip_without_xvfb
work="$(mktemp -d)"
use_platform "$1"
scenario="$2" saver="$3" companion="$4"
CLOSE_SECONDS=5  # generous: CI may run on a loaded machine

saver_pid=
other_pid=
settings=
settings_backup="$work/settings.ini"
password_set=

cleanup() {
  if [ -n "$saver_pid" ] && kill -0 "$saver_pid" 2>/dev/null; then kill "$saver_pid"; fi
  if [ -n "$other_pid" ] && kill -0 "$other_pid" 2>/dev/null; then kill "$other_pid"; fi
  if [ -n "$settings" ]; then
    if [ -f "$settings_backup" ]; then cp "$settings_backup" "$settings"; else rm -f "$settings"; fi
  fi
  if [ -n "$password_set" ]; then
    "$AOKIRI_WINE" reg delete 'HKCU\Control Panel\Desktop' /v ScreenSaveUsePassword /f >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

abort() { echo "FAIL: $*" >&2; exit 1; }

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Becomes a program of the build under test: started in the background, $!
# is then the program itself, which the script can wait for and kill.
become() { exec "${loader[@]}" "$@"; }

# The saver's settings (in the Windows directory, or natively its
# configuration folder) for these runs: the far view still in the centre,
# whose frames the barrier watches, and no sound.
use_still_settings() {
  settings=$(settings_path)
  [ -f "$settings" ] && cp "$settings" "$settings_backup"
  printf '[MOVING_SECTION]\r\nMOVING=0\r\n[SOUND_SECTION]\r\nSOUND=1\r\n[DISTANCE_SECTION]\r\nDISTANCE=1\r\n' >"$settings"
}

# Starts the saver full screen and waits until its window shows. The first
# pointer position the saver takes (Wine's one mouse move, from the
# window's mapping under the pointer; the native saver's report when it
# shows its window) is in its queue before anything xdotool does after the
# window is mapped, so input can follow at once.
start_saver() {
  local program="$1"
  xdotool mousemove 500 400
  become "$program" /s &
  saver_pid=$!
  for _ in $(seq 100); do
    if xdotool search --onlyvisible --name '^Screen Saver$' >/dev/null 2>&1; then
      running || abort "the saver ended on its own"
      return 0
    fi
    kill -0 "$saver_pid" 2>/dev/null || abort "the saver ended before its window showed"
    sleep 0.1
  done
  abort "no saver window after 10 s"
}

# The saver must end with exit code 0 within CLOSE_SECONDS of the input.
expect_close() {
  local started="$1" code=0
  while running && [ $(($(now_ms) - started)) -lt $((CLOSE_SECONDS * 1000)) ]; do sleep 0.05; done
  running && abort "still running $CLOSE_SECONDS s after the input"
  wait "$saver_pid" || code=$?
  saver_pid=
  [ "$code" -eq 0 ] || abort "exit code $code"
  echo "closed with exit code 0 after $(($(now_ms) - started)) ms"
}

expect_running() {
  frames_go_on "$saver_pid" 480x640+272+64 && { echo "two more frames, still running"; return; }
  kill -0 "$saver_pid" 2>/dev/null && abort "the saver runs, but drew no two frames in 30 s"
  local code=0
  wait "$saver_pid" || code=$?
  abort "the saver closed (exit code $code) where it should have gone on"
}

# Windows 98 for a copy of the saver with a name of its own, the checker
# beside it, and the user's password setting on.
prepare_win9x() {
  local answer="$1"
  cp "$saver" "$work/aokiri98.scr"
  cp "$companion" "$work/PASSWORD.CPL"
  "$AOKIRI_WINE" reg add 'HKCU\Software\Wine\AppDefaults\aokiri98.scr' /v Version /t REG_SZ /d win98 /f >/dev/null
  password_set=1
  "$AOKIRI_WINE" reg add 'HKCU\Control Panel\Desktop' /v ScreenSaveUsePassword /t REG_DWORD /d 1 /f >/dev/null
  export AOKIRI_CHECKER_ANSWER="$answer" AOKIRI_CHECKER_LOG="$work/checker.log"
}

questions() { [ -f "$work/checker.log" ] && wc -l <"$work/checker.log" || echo 0; }

use_still_settings
case "$scenario" in
  key)
    start_saver "$saver"; t=$(now_ms); xdotool key a; expect_close "$t" ;;
  click)
    start_saver "$saver"; t=$(now_ms); xdotool click 1; expect_close "$t" ;;
  travel4)
    start_saver "$saver"
    xdotool mousemove_relative -- 2 2
    expect_running
    xdotool mousemove_relative -- -2 0  # back to 2 from where it started
    expect_running
    t=$(now_ms); xdotool key a; expect_close "$t" ;;
  deactivate)
    start_saver "$saver"; t=$(now_ms)
    if on_wine; then "$AOKIRI_WINE" notepad & else "$companion" focus & fi
    other_pid=$!
    expect_close "$t" ;;
  travel5)
    start_saver "$saver"; t=$(now_ms); xdotool mousemove_relative -- 3 -2; expect_close "$t" ;;
  9x-refused)
    prepare_win9x 0
    start_saver "$work/aokiri98.scr"
    xdotool key a
    expect_running
    [ "$(questions)" -eq 1 ] || abort "the checker was asked $(questions) times, not once" ;;
  9x-accepted)
    prepare_win9x 1
    start_saver "$work/aokiri98.scr"
    t=$(now_ms); xdotool key a; expect_close "$t"
    [ "$(questions)" -eq 1 ] || abort "the checker was asked $(questions) times, not once" ;;
  *)
    abort "unknown scenario $scenario" ;;
esac
