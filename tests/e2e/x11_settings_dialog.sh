#!/usr/bin/env bash
# The settings dialog of the native build on an X server (the tests' Xvfb),
# driven from the keyboard as a person drives it: what each way of ending
# it returns and writes, and that the next start of the saver uses it.
#   x11_settings_dialog.sh AOKIRI RESOURCES_DIR
set -uo pipefail
saver="$1" frames="$2"
work=$(mktemp -d)
source "$(dirname "$0")/common.sh"
failures=0
export AOKIRI_VIDEO=x11 AOKIRI_CONFIG_DIR="$work/config"
settings_file="$AOKIRI_CONFIG_DIR/Wf_Aokiri.ini"
trap 'rm -rf "$work"' EXIT

caption="飛沫が舞う青霧滝　設定画面"

# dialog NAME KEYS...: opens the dialog with no settings file, types the
# keys once it shows, and keeps its exit code in $code.
dialog() {
  local name="$1"; shift
  rm -rf "$AOKIRI_CONFIG_DIR"
  "$saver" /c &
  local pid=$!
  # Shown, not only named: keys typed before the dialog is mapped and has
  # the focus would go nowhere.
  if wait_for_shown "^$caption\$" 10 >/dev/null; then
    pass "$name: the dialog shows with its Japanese caption"
    xdotool key "$@"
  else
    fail "$name: no dialog"
  fi
  code=0
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && { fail "$name: the dialog is still open"; kill "$pid"; }
  wait "$pid" || code=$?
}

# expect_file NAME SPEED MOVING SOUND DISTANCE
expect_file() {
  local want; want=$(printf '[SPEED_SECTION]\nSPEED=%s\n[MOVING_SECTION]\nMOVING=%s\n[SOUND_SECTION]\nSOUND=%s\n[DISTANCE_SECTION]\nDISTANCE=%s' "$2" "$3" "$4" "$5")
  [ "$(tr -d '\r' <"$settings_file" 2>/dev/null)" = "$want" ] && pass "$1: writes $2, $3, $4, $5" ||
    fail "$1: the file holds '$(cat "$settings_file" 2>/dev/null)'"
}

expect_code() { [ "$code" = "$2" ] && pass "$1: exit code $2" || fail "$1: exit code $code, expected $2"; }

expect_no_file() { [ ! -e "$settings_file" ] && pass "$1: writes nothing" || fail "$1: wrote a file"; }

dialog enter Return
expect_code enter 1
expect_file enter 2 0 1 1

dialog escape Escape
expect_code escape 0
expect_no_file escape

# The focus starts on OK; Tab goes on to Cancel, then to the checked speed.
dialog "arrow in the speed group" Tab Tab Down Return
expect_code "arrow in the speed group" 1
expect_file "arrow in the speed group" 1 0 1 1

dialog "space on Cancel" Tab space
expect_code "space on Cancel" 0
expect_no_file "space on Cancel"

# Five tabs reach the distance group; up chooses the near view, which the
# next start of the saver shows.
dialog "near view" Tab Tab Tab Tab Tab Up Return
expect_code "near view" 1
expect_file "near view" 2 0 1 0
mkdir -p "$work/ticks"
AOKIRI_VIDEO=headless AOKIRI_TICKS=1 AOKIRI_DUMP="$work/ticks" "$saver" /s
expect_exact_frame "$work/ticks/tick-00001.png" "$frames/BITMAP03.bmp" 272 64

echo "$failures failed"
[ "$failures" -eq 0 ]
