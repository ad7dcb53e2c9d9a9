#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the saver full screen
# on your display: the native Linux build (natively on Wayland in a Wayland
# session, else on X11), or with --wine the Windows build (aokiri.scr /s)
# under Wine. A key, a click or moving the mouse ends it.
# Without a display the native saver runs on its headless backend for 30
# ticks and writes each screen as a picture.
#   scripts/run.sh [--wine]
set -euo pipefail
source "$(dirname "$0")/lib.sh"
cd "$AOKIRI_ROOT"

wine_mode=
[ "${1:-}" = --wine ] && wine_mode=1

install_packages
configure_and_build native
configure_and_build win64
configure_and_build win32
echo "Built build/native, build/win64 and build/win32 (the Windows product: build/win32/aokiri.scr)."

have_display() { [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; }

run_under_wine() {
  local scr="$AOKIRI_ROOT/build/win64/aokiri.scr"
  if have_display; then
    trap stop_wine EXIT
    start_wine "$AOKIRI_ROOT/build/wine-run" || true  # a server already running is fine
    echo "Running $scr /s under Wine on $DISPLAY; a key, a click or moving the mouse ends it."
    "$AOKIRI_WINE" "$scr" /s
    return
  fi
  trap 'stop_wine; stop_virtual_display' EXIT
  start_virtual_display 1024x768x24
  start_wine "$AOKIRI_ROOT/build/wine-run" || true
  local shots="$AOKIRI_ROOT/build/screenshots"
  mkdir -p "$shots"
  echo "No display: running $scr /s under Wine on a virtual X server ($DISPLAY) for a few seconds."
  "$AOKIRI_WINE" "$scr" /s &
  local saver=$!
  for second in 1 2 3 4; do
    sleep 1
    import -window root "$shots/saver-${second}s.png"
  done
  kill "$saver" 2>/dev/null || true
  wait "$saver" 2>/dev/null || true
  echo "Screenshots after 1 to 4 seconds: $shots/saver-1s.png ... $shots/saver-4s.png"
}

run_native() {
  local saver="$AOKIRI_ROOT/build/native/aokiri"
  if [ -n "${WAYLAND_DISPLAY:-}" ]; then
    echo "Running $saver /s on the Wayland display $WAYLAND_DISPLAY; a key, a click or moving the mouse ends it."
    AOKIRI_VIDEO=wayland "$saver" /s
    return
  fi
  if have_display; then
    echo "Running $saver /s on $DISPLAY; a key, a click or moving the mouse ends it."
    AOKIRI_VIDEO=x11 "$saver" /s
    return
  fi
  local pictures="$AOKIRI_ROOT/build/pictures"
  rm -rf "$pictures"
  mkdir -p "$pictures"
  echo "No display: running $saver /s on its headless backend (1024 x 768) for 30 ticks."
  AOKIRI_VIDEO=headless AOKIRI_TICKS=30 AOKIRI_DUMP="$pictures" "$saver" /s
  echo "The screen after each tick: $pictures/tick-00001.png ... $pictures/tick-00030.png"
}

if [ -n "$wine_mode" ]; then run_under_wine; else run_native; fi
