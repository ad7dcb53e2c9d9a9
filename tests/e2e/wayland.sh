#!/usr/bin/env bash
# The native saver on its Wayland backend, end to end under real
# compositors of the script's own (wayland_session.sh): sway on its
# headless backend, where the saver covers each output with a layer
# surface, and weston, which has no layer shell, so that the saver is a
# full-screen xdg_toplevel there, as under GNOME.
#   wayland.sh SCENARIO SAVER FRAMES_DIR POINTER_HELPER TRAIL_CHECK
# SAVER is build/native/aokiri, FRAMES_DIR holds BITMAP00.bmp to
# BITMAP05.bmp, POINTER_HELPER is the tests' virtual pointer, TRAIL_CHECK
# the tests' aokiri_trail_check.
# Every output shows a magenta background before the saver starts, and
# every shot of the saver shows none of it left.
# Scenarios under sway:
#   session        the session's own tools against stock clients, no saver
#   session_weston the same for weston in a window of sway
#   monitors       1024 x 768 and 800 x 600 side by side: the frame at the
#                  centre of one, averaged over the other; a key ends it
#   output_added   an output that comes while it runs gets its own frame
#   output_removed one of two outputs goes (a nested sway's): the other
#                  keeps its frame and frames, and a key ends the saver
#   scales         the frame pixel for pixel at output scales 1, 2 and 1.5
#   key, click     end it with exit code 0 (a keyboard that comes and
#                  goes without a key does not)
#   travel4        a 4-pixel pointer move does not end it, a key does
#   travel5        a 5-pixel move ends it
#   focus          another program's layer surface taking the keyboard
#                  ends it
#   second_start   a second /s ends at once with 0; the first runs on
#   two_starts     two /s started together, 20 times: each time one of them
#                  ends with 0 and the other runs on
#   buffers        bouncing, sway holds no more of the saver's memory
#                  after 100 ticks than after 20
#   round_trips    bouncing: after the two round trips of its start, the
#                  saver makes none, as it asks where the pointer is or draws
#   moving         at 4 pixels a tick, a diagonal bounce and then a lap of
#                  the edges: each shot, pixel for pixel, the frame at its
#                  place and every strip its moves left behind
#   moving_weston  the same under weston, whose renderer reads the whole
#                  buffer shown: a strip that the saver's copy between its
#                  buffers missed shows there (sway keeps its own copy of
#                  what was not damaged, which hides it)
#   settings_dialog  /c driven by keys (common.sh's DIALOG_KEY_CASES, typed
#                  by wtype): exit codes and the file written
# As full-screen xdg_toplevels:
#   xdg_monitors   under sway with its layer shell hidden from the saver
#                  (AOKIRI_WAYLAND_NO_LAYER_SHELL): one on each output, as
#                  in the monitors scenario
#   xdg_key        weston in a sway window, passing sway's keyboard on:
#                  the frame at the centre, a key ends it
#   xdg_focus      there, another program's window ending it
# Skips, saying why, when a compositor or a tool is not installed; fails
# when one that is installed cannot start, and when the saver has no
# Wayland backend (the build always makes it).
set -uo pipefail
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/wayland_session.sh"
source "$(dirname "$0")/wayland_checks.sh"
[ $# -eq 5 ] || { echo "usage: $0 SCENARIO SAVER FRAMES_DIR POINTER_HELPER TRAIL_CHECK" >&2; exit 2; }
scenario="$1" saver=$(realpath "$2") frames=$(realpath "$3") pointer_helper=$(realpath -m "$4")
trail_check=$(realpath -m "$5")
far_frames=("$frames"/BITMAP0[012].bmp)
work=$(mktemp -d)
kept="/tmp/wayland-e2e/$scenario"  # the screenshots, when a check fails
failures=0
saver_pid='' saver_log="$work/saver.log"
CLOSE_SECONDS=5  # generous: CI may run on a loaded machine
frame_shooter=(shoot_output HEADLESS-1)

trap cleanup EXIT
trap 'exit 1' TERM INT HUP

# ---- the saver in the session ------------------------------------------------

# start_saver ARGUMENT... [-- weston | -- xdg | -- nested]: the saver on its
# Wayland backend, as a client of sway or, with `-- weston`, of the weston in
# the session; with `-- xdg`, of sway without its layer shell; with
# `-- nested`, of the sway nested in it. Its settings in
# the session's config folder. Unless a saver of the script's runs already,
# first waits until the compositor shows nothing but the background, so
# that the checks after it know the background is there to be covered.
start_saver() {
  local run=("${session[@]}") bare=bare_outputs
  case "${*: -2}" in
    "-- weston") run+=(WAYLAND_DISPLAY="$weston_display"); bare=bare_weston; set -- "${@:1:$(($# - 2))}" ;;
    "-- xdg") run+=(AOKIRI_WAYLAND_NO_LAYER_SHELL=1); set -- "${@:1:$(($# - 2))}" ;;
    "-- nested") run+=("${nested[@]}"); bare=bare_nested; set -- "${@:1:$(($# - 2))}" ;;
  esac
  running || wait_until 10 "$bare" || fail "before the saver's start the background does not show: $bare_report"
  # WAYLAND_DEBUG, when the test runs with it, goes on to the saver: its
  # protocol log joins the saver's output, shown when a check fails.
  [ -n "${WAYLAND_DEBUG:-}" ] && run+=(WAYLAND_DEBUG="$WAYLAND_DEBUG")
  "${run[@]}" AOKIRI_VIDEO=wayland AOKIRI_CONFIG_DIR="$AOKIRI_CONFIG_DIR" "$session_saver" "$@" >>"$saver_log" 2>&1 &
  saver_pid=$!
}

# bare_outputs: every output of sway's shows the background alone.
bare_outputs() {
  local name geometry
  while read -r name geometry; do
    shoot_output "$name" "$work/bare-$name.png" || { bare_report="no shot of $name"; return 1; }
    bare "$work/bare-$name.png" "$name ($geometry)" || return 1
  done < <(output_geometries)
}

# bare_nested: every output of the nested sway shows the background alone.
bare_nested() {
  local name
  for name in $(nested_outputs); do
    shoot_nested "$name" "$work/bare-$name.png" || { bare_report="no shot of $name"; return 1; }
    bare "$work/bare-$name.png" "$name" || return 1
  done
}

# bare_weston: weston's output shows the background below its panel.
bare_weston() {
  shoot_weston "$work/bare-weston.png" || { bare_report="no shot of weston"; return 1; }
  bare "$work/bare-weston.png" "weston's output below its panel" \
    "$(identify -format '%w' "$work/bare-weston.png")x$(($(identify -format '%h' "$work/bare-weston.png") - 64))+0+64"
}

# expect_output NAME OUTPUT CHECKS: shot_until on one of sway's outputs.
expect_output() {
  local output="$2"
  eval "shoot_$1() { shoot_output '$output' \"\$1\"; }"
  shot_until "$1" "shoot_$1" "$3"
}

# picture_changes OUTPUT CROP TIMES: that part of the output has changed
# TIMES times while the saver ran (picture_changes_of).
picture_changes() { picture_changes_with shoot_output "$@"; }

# picture_changes_with SHOOTER OUTPUT CROP TIMES: the same, with the shots
# of SHOOTER (shoot_output or shoot_nested).
picture_changes_with() { picture_changes_of "$saver_pid" "$4" "$3" "$1" "$2" /dev/stdout; }

# ---- the scenarios -----------------------------------------------------------

# The tools themselves, against weston's demo client, which logs what it
# gets: a screenshot, the keyboard, the pointer, outputs.
session_check() {
  local log="$work/events.log"
  set_output HEADLESS-1 1024x768 0 0
  pass "HEADLESS-1 set to 1024x768 at (0, 0)"
  local second; second=$(create_output)
  set_output "$second" 800x600 1024 0
  pass "$second created and set to 800x600 at (1024, 0)"
  pointer_at 500 400
  session_start stdbuf -oL weston-eventdemo --log-key --log-button --log-motion >"$log" 2>&1
  wait_until 10 eval '[ "$(focused_window)" = EventDemo ]' && pass "the demo has the keyboard" ||
    fail "the demo never got the keyboard (focused: '$(focused_window)')"
  shoot_output HEADLESS-1 "$work/demo.png" && expect_picture "$work/demo.png" 1024x768+0+0 "the demo's output"
  shoot_output "$second" "$work/second.png" &&
    { [ "$(background_pixels "$work/second.png")" = $((800 * 600)) ] && pass "the empty output shows the background alone" ||
        fail "the empty output shows $((800 * 600 - $(background_pixels "$work/second.png"))) pixels other than the background"; }
  type_keys b
  wait_until 5 grep -q 'unicode: 98, state: pressed' "$log" && pass "wtype's key pressed reaches the demo" ||
    fail "no key press at the demo: $(cat "$log")"
  pointer_move 2 2
  wait_until 5 grep -q 'motion .* x: 502.0*, y: 402.0*' "$log" && pass "the move reaches the demo at (502, 402)" ||
    fail "no motion to (502, 402) at the demo: $(cat "$log")"
  pointer_click
  wait_until 5 grep -q 'button .* state: released' "$log" && pass "the click reaches the demo" ||
    fail "no click at the demo: $(cat "$log")"
}

# weston in a window of sway, and the demo in weston: its screenshooter,
# and sway's keyboard passed on. (weston 10 started in a window of sway
# after a wtype has typed and gone dies of a segmentation fault as it
# starts: here it comes first.)
session_weston_check() {
  local log="$work/weston-events.log"
  set_output HEADLESS-1 1024x768 0 0
  start_weston 1024 768
  pass "weston runs in a window of sway"
  session_start env WAYLAND_DISPLAY="$weston_display" stdbuf -oL weston-eventdemo --log-key --log-focus >"$log" 2>&1
  wait_until 10 grep -q '^focus' "$log" && pass "the demo in weston has the keyboard" ||
    fail "the demo in weston never got the keyboard: $(cat "$log")"
  shot_until weston-demo shoot_weston weston_demo_shown
  type_keys c
  wait_until 5 grep -q 'unicode: 99, state: pressed' "$log" && pass "wtype's key pressed reaches the demo in weston" ||
    fail "no key press at the demo in weston: $(cat "$log")"
}

# weston's shot: 1024 x 768, its shell's panel along the top, the demo's
# red square somewhere.
weston_demo_shown() {
  local size; size=$(identify -format %wx%h "$1")
  [ "$size" = 1024x768 ] && pass "weston's shot is 1024x768" || fail "weston's shot is $size"
  [ "$(convert "$1" -fill black +opaque red -format '%[fx:int(255*maxima)]' info:)" -gt 0 ] &&
    pass "the demo's red square in weston's shot" || fail "no red in weston's shot"
  [ "$(background_pixels "$1")" -gt 0 ] && pass "weston's background shows" || fail "no background in weston's shot"
}

start_full_screen() {
  start_saver /s
  expect_output "${1:-start}" HEADLESS-1 centred_on_1024x768 || return 1
}

press_key() { type_keys a; }

# monitors [-- xdg]
monitors() {
  set_output HEADLESS-1 1024x768 0 0
  local second; second=$(create_output)
  set_output "$second" 800x600 1024 0
  start_saver /s "$@"
  expect_output start-a HEADLESS-1 centred_on_1024x768 || { running || return; }
  expect_output start-b "$second" stretched_on_800x600
  if [ "${*: -1}" = xdg ]; then
    local outputs
    outputs=$(full_screen_windows_of aokiri)
    [ "$outputs" = "HEADLESS-1 $second" ] && pass "a full-screen window on each output: $outputs" ||
      fail "full-screen windows of the saver on '$outputs', not on HEADLESS-1 and $second"
  fi
  end_by_key
}

# full_screen_windows_of APP_ID: the outputs that hold a full-screen window
# of that app_id, sorted, on one line.
full_screen_windows_of() {
  in_session swaymsg -t get_tree -r |
    jq -r --arg id "$1" '.nodes[] | select(.type == "output") | .name as $output
      | .. | objects | select(.app_id? == $id and .fullscreen_mode? == 1) | $output' | sort | tr '\n' ' ' | sed 's/ $//'
}

output_added() {
  set_output HEADLESS-1 1024x768 0 0
  start_full_screen || return
  local third; third=$(create_output)
  set_output "$third" 640x700 1024 0
  expect_output with-c "$third" centred_on_640x700 || { running || return; }
  expect_output still-a HEADLESS-1 centred_on_1024x768
  end_by_key
}

# The pointer waits at (500, 400), where the saver's surface comes over it:
# the position sway reports as the pointer enters is the first it sees.
close_rule() {
  set_output HEADLESS-1 1024x768 0 0
  pointer_at 500 400
  start_full_screen || return
  case "$1" in
    key)
      # A keyboard that comes and goes without a key (wtype with only a
      # pause): sway takes the keyboard from the saver's surface and gives
      # it back at once. No input; the saver stays.
      type_keys -s 50
      expect_running "a keyboard that came and went"
      end_by_key ;;
    *) pointer_close_rule "$1" pointer_click pointer_move ;;
  esac
}

# Another program's layer surface over the saver that asks for the
# keyboard alone, as a screen locker does (the tests' helper): once it has
# the keyboard, the saver has lost it and ends.
focus() {
  set_output HEADLESS-1 1024x768 0 0
  start_full_screen || return
  local log="$work/layer.log"
  session_start "$session_dir/copies/$(basename "$pointer_helper")" layer >"$log" 2>&1
  wait_until 10 grep -qx ready "$log" || { fail "the other layer surface did not come: $(cat "$log")"; return; }
  if wait_until 5 grep -qx keyboard "$log"; then
    pass "the other layer surface has the keyboard"
    expect_close "another program's layer surface taking the keyboard"
  else
    # sway 1.7 keeps the keyboard on the oldest exclusive surface of the
    # overlay layer: the saver keeps it, draws on, and a key still ends it.
    # (The loss of the keyboard is tested as an xdg_toplevel: xdg_focus.)
    echo "the other layer surface never got the keyboard (it said: $(tr '\n' ' ' <"$log"))"
    expect_running "the other layer surface, which never got the keyboard"
    end_by_key "a key, with the other layer surface over the saver"
  fi
}

# An output of 1200 x 900 pixels at scales 1, 2 and 1.5: the frame in the
# output's own pixels, unscaled, exactly where it stands at scale 1.
scales() {
  local scale
  for scale in 1 2 1.5; do
    set_output HEADLESS-1 1200x900 0 0 "$scale"
    start_saver /s
    expect_output "scale-$scale" HEADLESS-1 centred_on_1200x900 || { running || return; }
    end_by_key "a key at scale $scale"
  done
}

second_start() {
  set_output HEADLESS-1 1024x768 0 0
  start_full_screen || return
  expect_second_start_defers
  end_by_key
}

# first_to_end PID PID SECONDS: prints the first of the two processes to
# end; nothing when both still run after SECONDS.
first_to_end() {
  for _ in $(seq $(($3 * 10))); do
    kill -0 "$1" 2>/dev/null || { echo "$1"; return; }
    kill -0 "$2" 2>/dev/null || { echo "$2"; return; }
    sleep 0.1
  done
}

two_starts() {
  set_output HEADLESS-1 1024x768 0 0
  local round first second ended code alone=0
  for round in $(seq 20); do
    start_saver /s; first=$saver_pid
    start_saver /s; second=$saver_pid
    ended=$(first_to_end "$first" "$second" "$CLOSE_SECONDS")
    if [ -z "$ended" ]; then
      fail "round $round: both savers still run after $CLOSE_SECONDS s"
      kill "$first" "$second"; wait "$first" "$second"
      continue
    fi
    saver_pid=$([ "$ended" = "$first" ] && echo "$second" || echo "$first")
    code=0; wait "$ended" || code=$?
    if [ "$code" = 0 ] && running; then
      alone=$((alone + 1))
    else
      fail "round $round: one saver ended with exit code $code, the other is $(running || echo "not ")running"
    fi
    kill "$saver_pid" 2>/dev/null; wait "$saver_pid"; saver_pid=
  done
  [ "$alone" = 20 ] && pass "20 rounds of two /s together: one saver ran each time"
}

# The shared memory of the saver's that sway has mapped: the backend names
# its memfds aokiri-...
mapped_buffers() { grep -c 'memfd:aokiri' "/proc/$sway_pid/maps"; }

# wait_ticks N: N ticks of 400 ms from the saver's first frame, which came
# at $first_frame (date +%s%N).
wait_ticks() {
  local until=$((first_frame + $1 * 400000000))
  while [ "$(date +%s%N)" -lt "$until" ] && running; do sleep 0.5; done
}

# most_mapped TICKS: the most of the saver's memfds that sway maps in
# samples over that many ticks, in $most, and every sample in $samples. A
# buffer can be on its way in or out at any one sample: the most over
# several ticks is what the saver keeps.
most_mapped() {
  local until=$(($(date +%s%N) + $1 * 400000000)) now
  most=0 samples=''
  while [ "$(date +%s%N)" -lt "$until" ] && running; do
    now=$(mapped_buffers)
    samples+=" $now"
    [ "$now" -gt "$most" ] && most=$now
    sleep 0.1
  done
}

# Bouncing at the fast speed, so that each tick also lays a strip of the
# frame into the surface beneath: both the frames' buffers and the
# surface's own go to sway and come back. AOKIRI_E2E_TICKS="FIRST LAST"
# sets when sway's maps are counted (bench/wayland_buffers.sh: 100 1000).
bouncing_settings() { motion_settings 4 1; }

# motion_settings SPEED MOVING: the settings file of the session holds them.
motion_settings() {
  in_session sh -c "mkdir -p '$AOKIRI_CONFIG_DIR' && printf '[SPEED_SECTION]\nSPEED=$1\n[MOVING_SECTION]\nMOVING=$2\n' >'$AOKIRI_CONFIG_DIR/Wf_Aokiri.ini'" ||
    abort "could not write the session's settings"
}

# A leak grows with the ticks: after LAST ticks sway soon maps no more of
# the saver's memfds than it did at most over the five ticks from FIRST.
buffers() {
  local first last early most samples
  read -r first last <<<"${AOKIRI_E2E_TICKS:-20 100}"
  set_output HEADLESS-1 1024x768 0 0
  bouncing_settings
  start_saver /s
  expect_output start HEADLESS-1 shows_picture_on_1024x768 || return
  first_frame=$(date +%s%N)
  wait_ticks "$first"
  most_mapped 5
  early=$most
  [ "$early" -gt 0 ] && pass "over ticks $first to $((first + 5)) sway maps at most $early of the saver's memfds ($samples)" ||
    fail "over ticks $first to $((first + 5)) sway maps no memfd named aokiri-...: the check below could not fail"
  wait_ticks "$last"
  running || { saver_ended "before $last ticks"; return; }
  if wait_until 4 eval '[ "$(mapped_buffers)" -le "$early" ]'; then
    pass "after $last ticks sway maps no more of them than at most after $first"
  else
    most_mapped 1
    fail "after $last ticks sway maps more of the saver's memfds than the $early at most after $first, still after 4 s:$samples"
  fi
  picture_changes HEADLESS-1 1024x768+0+0 2 && pass "after $last ticks it still moves" ||
    { running && fail "after $last ticks the picture stopped" || saver_ended "after $last ticks"; }
  end_by_key
}

# ---- a moving frame ----------------------------------------------------------
# On an output of 512 x 672 the frame's spans are 32 pixels each way, so at
# 4 pixels a tick it soon turns at every edge. Each shot is compared, pixel
# for pixel, with what the ticks so far leave (aokiri_trail_check): the
# frame of the tick at its place, and every strip a move uncovered keeping
# the pixels of the frame that stood there, though the saver draws each
# tick into another of its buffers.
MOVING_OUTPUT=512x672

# trail_left SHOT: the shot is what ticks 1 to n leave, for an n of at least
# $trail_wanted, of the walk $trail_mode since $trail_started (date +%s%N).
trail_left() {
  local most said tick
  expect_covered "$1" "the output"
  # Ticks come 400 ms apart or later, never sooner.
  most=$((($(date +%s%N) - trail_started) / 400000000 + 2))
  convert "$1" "$work/trail.ppm" || { fail "convert could not make a PPM of $1"; return; }
  if said=$("$trail_check" ${MOVING_OUTPUT/x/ } 4 "$trail_mode" "$most" "$work/trail.ppm" "${frame_ppms[@]}"); then
    tick=$(cut -d' ' -f2 <<<"$said")
    [ "$tick" -ge "$trail_wanted" ] && pass "$said: the frame and every strip its moves left, pixel for pixel" ||
      fail "$said, not yet tick $trail_wanted"
  else
    fail "$said"
  fi
}

# Mode 1 from (0, 0): out by 4 above at once, back, across to x = 36, back
# to -4 by tick 19: both turns on both axes by tick 21. Mode 5: one lap
# round the four edges is 2 x (32 + 32) / 4 - 3 = 29 ticks; tick 31 is on
# the top edge again.
# moving [-- weston]: under sway, whose renderer takes only the damaged
# part of a buffer into the picture it keeps, or under weston in a window
# of sway, whose renderer reads the whole buffer shown, so that a strip
# missing from it shows.
moving() {
  local walk name on=()
  local -a frame_ppms
  for name in 0 1 2; do
    convert "${far_frames[$name]}" "$work/frame$name.ppm" || abort "convert could not make a PPM of ${far_frames[$name]}"
    frame_ppms+=("$work/frame$name.ppm")
  done
  if [ "${1:-}" = -- ]; then
    set_output HEADLESS-1 1024x768 0 0
    start_weston ${MOVING_OUTPUT/x/ }
    on=(-- weston)
  else
    set_output HEADLESS-1 "$MOVING_OUTPUT" 0 0
  fi
  for walk in "bounce 1 21" "edges 5 31"; do
    read -r name trail_mode trail_wanted <<<"$walk"
    motion_settings 4 "$trail_mode"
    trail_started=$(date +%s%N)
    start_saver /s "${on[@]}"
    if [ "${#on[@]}" -gt 0 ]; then
      shot_until "$name" shoot_weston trail_left || { running || return; }
    else
      expect_output "$name" HEADLESS-1 trail_left || { running || return; }
    fi
    end_by_key "a key ($name)"
  done
}

# ---- an output that goes -----------------------------------------------------
# sway 1.7 cannot take a headless output away (it fails to commit one
# disabled), so the outputs here are a second sway's, on its Wayland
# backend inside the first: each of its outputs is a window of the first,
# and goes when that window is closed, as a monitor unplugged. WL-1's
# window fills HEADLESS-1 (1024 x 768) and WL-2's a second output of
# 800 x 600, so that neither changes size when the other goes.
nested=()
start_nested_sway() {
  local folder="$session_dir/nested" socket ipc
  session_folder "$folder"
  cp "$session_dir/sway.config" "$folder/sway.config" && chown "$SESSION_USER" "$folder/sway.config"
  session_start env XDG_RUNTIME_DIR="$folder" WAYLAND_DISPLAY="$session_dir/$(session_socket)" WLR_BACKENDS=wayland \
    WLR_WL_OUTPUTS=2 WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 sway -c "$folder/sway.config" \
    >"$session_dir.nested.log" 2>&1
  wait_until 10 eval 'ls "$folder"/sway-ipc.*.sock >/dev/null 2>&1' ||
    abort "the nested sway did not start: $(tail -n 5 "$session_dir.nested.log")"
  socket=$(cd "$folder" && ls wayland-[0-9]* | grep -v lock | head -n 1)
  ipc=$(ls "$folder"/sway-ipc.*.sock | head -n 1)
  nested=(env XDG_RUNTIME_DIR="$folder" WAYLAND_DISPLAY="$socket" SWAYSOCK="$ipc")
  wait_until 10 eval '[ "$(nested_outputs)" = "WL-1 WL-2" ]' ||
    abort "the nested sway has not the outputs WL-1 and WL-2: '$(nested_outputs)'"
  sway_command '[title="^wlroots - WL-2$"] move container to output HEADLESS-2'
  wait_until 10 eval '[ "$(nested_sizes)" = "WL-1 1024x768 WL-2 800x600" ]' ||
    abort "the nested outputs are not 1024x768 and 800x600 as their windows: '$(nested_sizes)'"
}

session_socket() { cd "$session_dir" && ls wayland-[0-9]* | grep -v lock | head -n 1; }
in_nested() { in_session "${nested[@]}" "$@"; }
nested_outputs() { in_nested swaymsg -t get_outputs -r 2>/dev/null | jq -r '[.[] | select(.active) | .name] | sort | join(" ")'; }
nested_sizes() {
  in_nested swaymsg -t get_outputs -r 2>/dev/null |
    jq -r '[.[] | select(.active)] | sort_by(.name) | map("\(.name) \(.rect.width)x\(.rect.height)") | join(" ")'
}
shoot_nested() { in_nested grim -o "$1" - >"$2"; }

# expect_nested NAME OUTPUT CHECKS: shot_until on an output of the nested sway.
expect_nested() {
  eval "shoot_$1() { shoot_nested '$2' \"\$1\"; }"
  shot_until "$1" "shoot_$1" "$3"
}

output_removed() {
  set_output HEADLESS-1 1024x768 0 0
  local second; second=$(create_output)
  set_output "$second" 800x600 1024 0
  start_nested_sway
  WAYLAND_DEBUG=client start_saver /s -- nested
  expect_nested start-1 WL-1 centred_on_1024x768 || { running || return; }
  expect_nested start-2 WL-2 stretched_on_800x600 || { running || return; }
  sway_command '[title="^wlroots - WL-2$"] kill'
  wait_until 10 eval '[ "$(nested_outputs)" = WL-1 ]' || { fail "WL-2 did not go: '$(nested_outputs)'"; return; }
  pass "WL-2 went with its window; WL-1 stays $(nested_sizes)"
  # The saver hears of it: the output's global goes, and its layer surface there is closed.
  wait_until 5 grep -q 'wl_registry@[0-9]*\.global_remove(' "$saver_log" && pass "the saver heard WL-2's global go" ||
    fail "no wl_registry.global_remove in the saver's protocol log"
  expect_nested after-1 WL-1 centred_on_1024x768 || { running || return; }
  picture_changes_with shoot_nested WL-1 480x640+272+64 2 && pass "WL-1's frames go on" ||
    { running && fail "WL-1's frames stopped after WL-2 went" || { saver_ended "after WL-2 went"; return; }; }
  in_nested wtype a || abort "wtype a failed in the nested sway"
  expect_close "a key after WL-2 went"
}
# The saver's protocol log (WAYLAND_DEBUG) counts the round trips: each
# sends wl_display.sync. The pointer waits where the saver's surface comes.
round_trips() {
  local syncs
  set_output HEADLESS-1 1024x768 0 0
  pointer_at 500 400
  bouncing_settings
  WAYLAND_DEBUG=client start_saver /s
  expect_output start HEADLESS-1 shows_picture_on_1024x768 || return
  picture_changes HEADLESS-1 1024x768+0+0 5 || { running && fail "the picture stopped" || saver_ended "bouncing"; return; }
  syncs=$(grep -c 'wl_display@1\.sync(' "$saver_log")
  [ "$syncs" = 2 ] && pass "five ticks of bouncing after the start's two round trips, and no other" ||
    fail "$syncs round trips (wl_display.sync) by five ticks of bouncing, 2 of them the start's"
  end_by_key
}

# The settings dialog: its window comes up with the keyboard, keys end it.
caption="飛沫が舞う青霧滝　設定画面"
dialog_has_keyboard() { [ "$(focused_window)" = "$caption" ]; }

# dialog NAME KEY...: with no settings folder, opens the dialog and, once
# it has the keyboard, types the keys (wtype -k names) in one go; keeps
# the exit code in $code.
dialog() {
  local name="$1" keys=() key
  shift
  for key in "$@"; do keys+=(-k "$key"); done
  rm -rf "$AOKIRI_CONFIG_DIR"
  start_saver /c
  if wait_until 20 dialog_has_keyboard; then
    pass "$name: the dialog shows with its Japanese caption and has the keyboard"
    type_keys "${keys[@]}"
    wait_for_exit "$saver_pid" 10
    code=$?
  else
    fail "$name: no dialog with the keyboard (sway's focus: '$(focused_window)')"
    kill "$saver_pid" 2>/dev/null
    code="none (no dialog)"
  fi
  saver_pid=
}

settings_dialog() { dialog_key_cases dialog; }

# Under weston: its whole output, through its screenshooter.
xdg_shows() { shot_until "$1" shoot_weston centred_on_1024x768; }

# weston as a window of sway's one 1024 x 768 output: its own output is the
# size asked, and the keyboard sway gives its window goes on to its
# clients.
weston_in_sway() {
  set_output HEADLESS-1 1024x768 0 0
  start_weston 1024 768
  wait_until 10 eval '[ -n "$(focused_window)" ]' || abort "weston's window never got sway's keyboard"
}

xdg_key() {
  weston_in_sway
  start_saver /s -- weston
  xdg_shows start || return
  end_by_key
}

xdg_focus() {
  weston_in_sway
  start_saver /s -- weston
  xdg_shows start || return
  # weston's shell gives a new window the keyboard.
  session_start env WAYLAND_DISPLAY="$weston_display" weston-eventdemo >"$work/demo.log" 2>&1
  expect_close "another program's window"
}

# ---- the run -----------------------------------------------------------------

if [ "${scenario#session}" = "$scenario" ]; then
  # The build makes the Wayland backend or fails: a saver without it is a fault.
  saver_has_wayland || abort "the saver has no Wayland backend: $(AOKIRI_VIDEO=no-such-backend "$saver" /s 2>&1 | tail -n 1)"
fi
start_sway
start_input_devices "$pointer_helper"
need grim grim
need convert imagemagick
[ -x "$trail_check" ] || abort "no trail checker at $trail_check (the build makes it with the Wayland tests)"
session_saver=$(session_copy "$saver") || abort "could not copy the saver into the session's folder"
export AOKIRI_CONFIG_DIR="$session_dir/config"
platform=native

case "$scenario" in
  session) session_check ;;
  session_weston) session_weston_check ;;
  monitors) monitors ;;
  output_added) output_added ;;
  output_removed) output_removed ;;
  moving) moving ;;
  moving_weston) moving -- weston ;;
  key | click | travel4 | travel5) close_rule "$scenario" ;;
  focus) focus ;;
  scales) scales ;;
  second_start) second_start ;;
  two_starts) two_starts ;;
  buffers) buffers ;;
  round_trips) round_trips ;;
  settings_dialog) settings_dialog ;;
  xdg_monitors) monitors -- xdg ;;
  xdg_key) xdg_key ;;
  xdg_focus) xdg_focus ;;
  *) echo "unknown scenario $scenario" >&2; exit 2 ;;
esac
finish
