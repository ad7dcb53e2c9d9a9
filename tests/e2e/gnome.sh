#!/usr/bin/env bash
# The native saver on its Wayland backend under GNOME Shell, end to end:
# a headless shell of the script's own (gnome_session.sh) on two virtual
# monitors, 1024 x 768 and 800 x 600 to its right, where the saver is a
# full-screen xdg_toplevel on each, GNOME offering no layer shell.
#   gnome.sh SAVER FRAMES_DIR SCENARIO...
# SAVER is build/native/aokiri, FRAMES_DIR holds BITMAP00.bmp to
# BITMAP05.bmp. The scenarios run one after the other in the one session,
# each starting from the desktop's magenta background bare on both
# monitors, below the shell's top bar, and every shot of the saver shows
# none of it left, nor the top bar:
#   cover          /s: the frame at the centre of 1024 x 768, averaged
#                  over 800 x 600; a key ends it
#   overview       the same with the Activities overview open, where a
#                  window is one thumbnail among others: the saver closes
#                  the overview and covers both monitors
#   key, click     end it with exit code 0
#   travel4        a 4-pixel pointer move does not end it, a key does
#   travel5        a 5-pixel move ends it
#   second_start   a second /s ends at once with 0; the first runs on
#   session        the session's own tools, no saver: Mutter's idle time,
#                  reset by a key; gnome-session's inhibitors, held through
#                  org.gnome.SessionManager and org.freedesktop.ScreenSaver
#                  (its settings daemons stay: last, when run with others)
# Skips, saying why, when the shell or a tool is not installed; fails when
# the shell is installed and cannot start.
set -uo pipefail
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/gnome_session.sh"
source "$(dirname "$0")/wayland_checks.sh"
[ $# -ge 3 ] || { echo "usage: $0 SAVER FRAMES_DIR SCENARIO..." >&2; exit 2; }
gnome_namespace "$0" "$@"
saver=$(realpath "$1") frames=$(realpath "$2")
shift 2
scenarios=("$@")
far_frames=("$frames"/BITMAP0[012].bmp)
work=$(mktemp -d)
kept="/tmp/gnome-e2e/$(IFS=-; echo "${scenarios[*]}")"  # the screenshots, when a check fails
failures=0
saver_pid='' saver_log="$work/saver.log"
CLOSE_SECONDS=5  # generous: CI may run on a loaded machine
PANEL_HEIGHT=32  # the shell's top bar, over the first monitor

trap cleanup EXIT
trap 'exit 1' TERM INT HUP

# bare_desktop: the background shows alone below the top bar on the first
# monitor and on all of the second; as $bare_report when not. (A saver
# that ended leaves as its window goes.)
bare_desktop() {
  local shot="$work/bare.png" w h x y
  gnome_shoot "$shot" || { bare_report="no shot of the stage"; return 1; }
  IFS='x+' read -r w h x y <<<"${gnome_monitors[0]}"
  bare "$shot" "the first monitor below the top bar" "${w}x$((h - PANEL_HEIGHT))+$x+$((y + PANEL_HEIGHT))" &&
    bare "$shot" "the second monitor" "${gnome_monitors[1]}"
}

# start_saver ARGUMENT...: the saver on its Wayland backend in the session.
# Unless a saver of the script's runs already, first waits until the
# desktop shows nothing but the background, so that the checks after it
# know the background is there to be covered.
start_saver() {
  running || expect_bare
  launch_saver "$@"
}

expect_bare() { wait_until 20 bare_desktop || fail "before the saver's start the background does not show: $bare_report"; }

launch_saver() {
  "${session[@]}" WAYLAND_DEBUG=client AOKIRI_VIDEO=wayland AOKIRI_CONFIG_DIR="$AOKIRI_CONFIG_DIR" "$session_saver" "$@" >>"$saver_log" 2>&1 &
  saver_pid=$!
}

# expect_monitor NAME N CHECKS: shot_until on monitor N.
expect_monitor() {
  eval "shoot_$1() { gnome_shoot_monitor $2 \"\$1\"; }"
  shot_until "$1" "shoot_$1" "$3"
}

# expect_full_screen NAME: the frame centred on the first monitor, averaged
# over the second.
expect_full_screen() {
  expect_monitor "$1-a" 0 centred_on_1024x768 || return 1
  expect_monitor "$1-b" 1 stretched_on_800x600
}

# expect_running WHAT (in place of wayland_checks.sh's): after WHAT the
# saver still draws: two more buffers attached, as its protocol log shows.
# (Screenshots of GNOME's take most of a second, a few ticks, and can come
# at the same frame of the cycle.)
expect_running() {
  local before; before=$(attached)
  wait_until 10 eval 'running && [ "$(attached)" -ge $((before + 2)) ]' &&
    pass "$1: two more frames attached, still running" ||
    { running && fail "$1: the frames stopped" || saver_ended "after $1"; }
}

attached() { grep -c ' -> wl_surface@[0-9]*\.attach(wl_buffer' "$saver_log"; }

press_key() { gnome_key a; }

# gnome_pointer_at X Y: the pointer to (X, Y), through the corner the
# monitors hold it at.
gnome_pointer_at() { gnome_pointer_move -100000 -100000; gnome_pointer_move "$1" "$2"; }

# ---- the scenarios -----------------------------------------------------------

cover() {
  start_saver /s
  expect_full_screen cover || { running || return; }
  end_by_key
}

overview() {
  expect_bare
  gnome_overview true
  pass "the overview is open"
  launch_saver /s
  expect_full_screen overview || { running || return; }
  [ "$(overview_active)" = "(<false>,)" ] && pass "the shell reports the overview closed" ||
    fail "the shell reports the overview as $(overview_active)"
  end_by_key
}

# The pointer waits at (500, 400), where the saver's window comes over it.
close_rule() {
  gnome_pointer_at 500 400
  start_saver /s
  expect_monitor "$1" 0 centred_on_1024x768 || { running || return; }
  case "$1" in
    key) end_by_key ;;
    *) pointer_close_rule "$1" gnome_click gnome_pointer_move ;;
  esac
}

second_start() {
  start_saver /s
  expect_monitor second_start 0 centred_on_1024x768 || { running || return; }
  expect_second_start_defers
  end_by_key
}

session_check() {
  local route
  wait_until 5 eval '[ "$(gnome_idletime)" -ge 1000 ]' && pass "the idle time grows without input: $(gnome_idletime) ms" ||
    fail "the idle time stays below 1000 ms: $(gnome_idletime)"
  gnome_key Shift_L
  wait_until 2 eval '[ "$(gnome_idletime)" -lt 1000 ]' && pass "a key resets it: $(gnome_idletime) ms" ||
    fail "after a key the idle time is $(gnome_idletime) ms"
  start_gnome_session_manager
  idle_inhibited && fail "idleness inhibited with no inhibitor: InhibitedActions $(gnome_inhibited_actions)"
  for route in session screensaver; do
    gnome_inhibit "$route"
    pass "an inhibitor through $route: InhibitedActions $(gnome_inhibited_actions)"
    gnome_uninhibit
    pass "its end: InhibitedActions $(gnome_inhibited_actions)"
  done
}

# ---- the run -----------------------------------------------------------------

for scenario in "${scenarios[@]}"; do
  case "$scenario" in
    cover | overview | key | click | travel4 | travel5 | second_start | session) ;;
    *) echo "unknown scenario $scenario" >&2; exit 2 ;;
  esac
done
saver_has_wayland || abort "the saver has no Wayland backend: $(AOKIRI_VIDEO=no-such-backend "$saver" /s 2>&1 | tail -n 1)"
need convert imagemagick
started_at=$SECONDS
start_gnome 1024x768 800x600
echo "GNOME Shell started in $((SECONDS - started_at)) s"
session_saver=$(session_copy "$saver") || abort "could not copy the saver into the session's folder"
export AOKIRI_CONFIG_DIR="$session_dir/config"
platform=native
# GNOME opens the overview at start; the scenarios but one start without it.
gnome_overview false

for scenario in "${scenarios[@]}"; do
  echo "-- $scenario"
  case "$scenario" in
    cover) cover ;;
    overview) overview ;;
    key | click | travel4 | travel5) close_rule "$scenario" ;;
    second_start) second_start ;;
    session) session_check ;;
  esac
  # A saver a failed check left running goes before the next scenario.
  running && { kill "$saver_pid"; wait "$saver_pid"; saver_pid=; }
done
finish
