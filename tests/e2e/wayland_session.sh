# A Wayland session of the script's own for the end-to-end scripts: sway on
# its headless backend, and weston in a window of it when asked, with input
# and screenshots, run as nobody (nobody_session.sh). Sourced after
# common.sh.
#
# Neither compositor has input devices here. A virtual keyboard (wtype,
# held for the whole session) and a virtual pointer (the tests' helper)
# give the seat its keyboard and pointer: without them the seat offers
# neither, the clients get no wl_keyboard or wl_pointer, and a key typed
# by a wtype that came and went after the client started loses its press.

source "$(dirname "${BASH_SOURCE[0]}")/nobody_session.sh"
sway_pid='' weston_pid='' weston_display=''

# in_weston COMMAND...: the same as in_session, as a client of the weston
# started in the session.
in_weston() { "${session[@]}" WAYLAND_DISPLAY="$weston_display" "$@"; }

sway_answers() { in_session swaymsg -t get_outputs >/dev/null 2>&1; }

# start_sway: sway on its headless backend, one output HEADLESS-1, a
# background of AOKIRI_BACKGROUND (a colour the saver never draws: a
# surface that leaves part of an output bare shows it) without a bar, and no
# borders, so that a screenshot shows only what clients draw. Skips when sway
# is not installed; fails, saying why, when it is and cannot start.
start_sway() {
  local socket ipc
  need sway sway
  need swaymsg sway
  need swaybg swaybg
  need jq jq
  new_session_folder wayland
  cat >"$session_dir/sway.config" <<EOF
output * bg $AOKIRI_BACKGROUND solid_color
default_border none
default_floating_border none
focus_follows_mouse no
xwayland disable
EOF
  chown "$SESSION_USER" "$session_dir/sway.config"
  "${session[@]}" WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    sway -c "$session_dir/sway.config" >"$session_dir.sway.log" 2>&1 &
  sway_pid=$!
  # sway names its sockets as it starts: the first wayland-N and sway-ipc.*.sock in the folder.
  for _ in $(seq 100); do
    kill -0 "$sway_pid" 2>/dev/null || break
    socket=$(cd "$session_dir" && ls wayland-[0-9]* 2>/dev/null | grep -v lock | head -n 1)
    ipc=$(ls "$session_dir"/sway-ipc.*.sock 2>/dev/null | head -n 1)
    if [ -n "$socket" ] && [ -n "$ipc" ]; then
      session+=(WAYLAND_DISPLAY="$socket" SWAYSOCK="$ipc")
      wait_until 10 sway_answers && return 0
      break
    fi
    sleep 0.1
  done
  abort "sway did not start on its headless backend: $(tail -n 5 "$session_dir.sway.log")"
}

# sway_command COMMAND...: one sway command; aborts saying why when sway
# refuses it.
sway_command() {
  local reply
  reply=$(in_session swaymsg -- "$*" 2>&1) || abort "swaymsg '$*': $reply"
}

# output_geometries: each output as NAME WIDTHxHEIGHT+X+Y, one a line.
output_geometries() {
  in_session swaymsg -t get_outputs -r |
    jq -r '.[] | select(.active) | "\(.name) \(.rect.width)x\(.rect.height)+\(.rect.x)+\(.rect.y)"'
}

# set_output NAME WIDTHxHEIGHT X Y [SCALE]: the output's mode, place and
# scale (1 unless given), once sway reports them; sway reports its size
# in logical pixels, the mode's divided by the scale.
set_output() {
  local scale="${5:-1}" width height logical
  IFS='x' read -r width height <<<"$2"
  logical=$(awk -v w="$width" -v h="$height" -v s="$scale" 'BEGIN { printf "%dx%d", w / s, h / s }')
  sway_command "output $1 mode $2 pos $3 $4 scale $scale"
  wait_until 5 output_is "$1" "$logical+$3+$4" ||
    abort "sway does not report $1 as $logical+$3+$4: $(output_geometries | tr '\n' ' ')"
}

output_is() { output_geometries | grep -qxF "$1 $2"; }

# create_output: a new headless output; prints its name.
create_output() {
  local before after
  before=$(output_geometries | cut -d' ' -f1)
  sway_command create_output
  for _ in $(seq 50); do
    after=$(output_geometries | cut -d' ' -f1 | grep -vxF "$before")
    [ -n "$after" ] && { echo "$after"; return 0; }
    sleep 0.1
  done
  abort "create_output made no new output: $(output_geometries | tr '\n' ' ')"
}

# shoot_output NAME FILE: the picture of one output, as PNG.
shoot_output() { in_session grim -o "$1" - >"$2"; }

# start_input_devices POINTER_HELPER: a keyboard and a pointer for the
# seat, for the whole session; the pointer at (0, 0) until moved.
start_input_devices() {
  need wtype wtype
  # The build makes it whenever it makes the Wayland backend.
  [ -x "$1" ] || abort "no pointer helper at $1"
  # A wtype that only sleeps, for about a day: a keyboard on the seat.
  session_start wtype -s 86400000
  local pointer
  pointer=$(session_copy "$1") || abort "could not copy $1 into the session's folder"
  session_start "$pointer" >"$session_dir.pointer.out" 2>&1
  wait_until 10 grep -qx ready "$session_dir.pointer.out" ||
    abort "the pointer helper did not get its device: $(cat "$session_dir.pointer.out")"
  wait_until 10 seat_has_keyboard_and_pointer || abort "the seat has not got a keyboard and a pointer"
}

seat_has_keyboard_and_pointer() {
  in_session swaymsg -t get_seats -r |
    jq -e '[.[] | select(.name == "seat0") | .devices[].type] | (index("keyboard") != null) and (index("pointer") != null)' >/dev/null
}

# type_keys WTYPE_ARGUMENTS...: keys through a virtual keyboard of their
# own (wtype -k Return, or text).
type_keys() { in_session wtype "$@" || abort "wtype $* failed"; }

pointer_at() { sway_command "seat seat0 cursor set $1 $2"; }
pointer_move() { sway_command "seat seat0 cursor move $1 $2"; }
pointer_click() { sway_command "seat seat0 cursor press button1"; sway_command "seat seat0 cursor release button1"; }

# focused_window: the name (title) of the window sway gives the keyboard,
# tiled or floating (a window of a fixed size floats), or nothing.
focused_window() {
  in_session swaymsg -t get_tree -r |
    jq -r '.. | objects | select(.focused == true and (.type == "con" or .type == "floating_con")) | .name' | head -n 1
}

# start_weston WIDTH HEIGHT: weston with its desktop shell in a window of
# the sway session, whose keyboard and pointer it passes on, with the
# screenshooter allowed (--debug), its socket in $weston_display, and the
# shell's background AOKIRI_BACKGROUND, as sway's. (On its headless backend
# its screenshots come out transparent black wherever a client's XRGB
# buffer lies, whose unused byte it takes for alpha.) Skips when weston is
# not installed; fails, saying why, when it is and cannot start.
start_weston() {
  local log="$session_dir.weston.log" config="$session_dir/weston.ini"
  need weston weston
  weston_display=wayland-weston
  printf '[shell]\nbackground-color=0xff%s\n' "${AOKIRI_BACKGROUND#\#}" >"$config"
  chown "$SESSION_USER" "$config"
  session_start weston --backend=wayland-backend.so --width="$1" --height="$2" --use-pixman \
    --socket="$weston_display" --idle-time=0 --debug --config="$config" >"$log" 2>&1
  weston_pid=$started
  wait_until 20 weston_answers ||
    abort "weston did not start: $(grep -v '^ ' "$log" | tail -n 5)"
}

weston_answers() { kill -0 "$weston_pid" 2>/dev/null && in_weston weston-info >/dev/null 2>&1; }

# shoot_weston FILE: weston's whole output through its screenshooter,
# which writes into its working folder under a name of the second it was
# taken: a folder of its own for each shot.
shoot_weston() {
  local folder="$session_dir/shot-$RANDOM$RANDOM"
  session_folder "$folder"
  in_weston sh -c "cd '$folder' && exec weston-screenshooter" >/dev/null 2>&1 &&
    cp "$folder"/wayland-screenshot-*.png "$1" 2>/dev/null
  local shot=$?
  rm -rf "$folder"
  return "$shot"
}

# stop_compositor: ends sway, and the weston in it with it (stop_session).
stop_compositor() {
  [ -n "$sway_pid" ] && { kill "$sway_pid" 2>/dev/null; wait "$sway_pid" 2>/dev/null; }
  sway_pid='' weston_pid=''
}
