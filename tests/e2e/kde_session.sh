# KDE Plasma's compositor for the end-to-end scripts: kwin_wayland on its
# virtual backend, run as nobody (nobody_session.sh) on a D-Bus session bus of
# its own, with one or more outputs of 1024 x 768 side by side. Sourced
# after common.sh.
#
# kwin alone draws black, which the saver draws too: the tests' background
# client puts AOKIRI_BACKGROUND on the background layer of each output.
# The virtual backend has no input devices: the tests' fake-input client
# (org_kde_kwin_fake_input, which kwin offers to any client with
# KWIN_WAYLAND_NO_PERMISSION_CHECKS) is the seat's keyboard and pointer for
# the whole session. Screenshots come through kwin's D-Bus ScreenShot2
# (kwin_screenshot.py), of the whole workspace.
#   start_kwin OUTPUTS HELPERS_DIR    the session; HELPERS_DIR holds the
#                                     tests' aokiri_wayland_background and
#                                     aokiri_kwin_input
#   kde_shoot FILE / kde_shoot_output N FILE
#   kde_key [CODE] / kde_click / kde_move DX DY
#   kde_wait_covered SECONDS / kde_wait_bare SECONDS
#   kde_lock
source "$(dirname "${BASH_SOURCE[0]}")/nobody_session.sh"

KDE_OUTPUT_SIZE=1024x768
KEY_A=30 BTN_LEFT=272  # Linux input codes
kde_outputs=0 kde_input_fd='' kde_shooter='' kwin_pid='' bus_pid=''

bus_answers() { in_session dbus-send --session --dest=org.freedesktop.DBus / org.freedesktop.DBus.Peer.Ping 2>/dev/null; }
kwin_answers() { in_session dbus-send --session --print-reply --dest=org.kde.KWin /KWin org.kde.KWin.supportInformation >/dev/null 2>&1; }

# start_kwin OUTPUTS HELPERS_DIR: the session, each output showing the
# background alone. Skips when kwin, D-Bus or python3-dbus is not
# installed; fails, saying why, when they are and the session cannot start.
start_kwin() {
  local kwin bus
  need kwin_wayland kwin-wayland
  need dbus-daemon dbus-daemon
  need dbus-send dbus-bin
  need convert imagemagick
  # Debian's python3, which python3-dbus serves, whatever python3 comes first on PATH.
  /usr/bin/python3 -c 'import dbus' 2>/dev/null ||
    { echo "SKIP: python3-dbus is not installed (Debian: python3-dbus); scripts/test.sh installs it"; exit "$AOKIRI_SKIPPED"; }
  new_session_folder kde
  kde_outputs=$1
  # The installed binary carries a file capability that this machine's
  # kernel refuses to execute for nobody; a copy carries none.
  kwin=$(session_copy "$(command -v kwin_wayland)") || abort "could not copy kwin_wayland into the session's folder"
  kde_shooter=$(session_copy "$(dirname "${BASH_SOURCE[0]}")/kwin_screenshot.py") || abort "could not copy the screenshot script"
  bus="unix:path=$session_dir/bus"
  "${session[@]}" dbus-daemon --session --nofork --address="$bus" >"$session_dir.dbus.log" 2>&1 &
  bus_pid=$!
  session+=(DBUS_SESSION_BUS_ADDRESS="$bus")
  wait_until 10 bus_answers ||
    abort "the session's D-Bus did not start: $(tail -n 5 "$session_dir.dbus.log")"
  "${session[@]}" KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 \
    "$kwin" --virtual --width "${KDE_OUTPUT_SIZE%x*}" --height "${KDE_OUTPUT_SIZE#*x}" --output-count "$1" \
    --socket wayland-kde >"$session_dir.kwin.log" 2>&1 &
  kwin_pid=$!
  session+=(WAYLAND_DISPLAY=wayland-kde)
  wait_until 30 kwin_answers || abort "kwin did not start on its virtual backend: $(tail -n 5 "$session_dir.kwin.log")"
  start_kde_helpers "$2"
}

# stop_compositor: ends kwin, then its bus (stop_session).
stop_compositor() {
  local pid
  for pid in $kwin_pid $bus_pid; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  kwin_pid='' bus_pid=''
}

# start_kde_helpers HELPERS_DIR: the background and the input device.
start_kde_helpers() {
  local helper out="$session_dir.background.out" fifo="$session_dir/input"
  helper=$(session_copy "$1/aokiri_wayland_background") || abort "no background client in $1"
  session_start "$helper" "${AOKIRI_BACKGROUND#\#}" >"$out" 2>&1
  wait_until 10 grep -qx ready "$out" || abort "the background did not come: $(cat "$out")"
  helper=$(session_copy "$1/aokiri_kwin_input") || abort "no fake-input client in $1"
  mkfifo "$fifo" && chown "$SESSION_USER" "$fifo"
  # Open both ways, so that neither end waits for the other.
  exec {kde_input_fd}<>"$fifo"
  session_start "$helper" "$fifo" >"$session_dir.input.out" 2>&1
  wait_until 10 grep -qx ready "$session_dir.input.out" ||
    abort "the fake-input client did not get its device: $(cat "$session_dir.input.out")"
  wait_until 10 kde_bare || abort "before any client the background does not show: $kde_report"
  local size; size=$(identify -format '%wx%h' "$session_dir.shot.png")
  [ "$size" = "$((${KDE_OUTPUT_SIZE%x*} * kde_outputs))x${KDE_OUTPUT_SIZE#*x}" ] ||
    abort "kwin's workspace is $size, not $kde_outputs output(s) of $KDE_OUTPUT_SIZE side by side"
}

# kde_input COMMAND: one command to the fake-input client; false, saying
# why, unless kwin has handled it within 5 s.
kde_input() {
  local before
  before=$(grep -c . "$session_dir.input.out")
  echo "$*" >&"$kde_input_fd"
  wait_until 5 eval '[ "$(grep -c . "$session_dir.input.out")" -gt "$before" ]' &&
    [ "$(tail -n 1 "$session_dir.input.out")" = done ] ||
    { echo "the fake-input client did not do '$*': $(tail -n 2 "$session_dir.input.out")"; return 1; }
}

kde_key() { kde_input key "${1:-$KEY_A}"; }
kde_click() { kde_input button "$BTN_LEFT"; }
kde_move() { kde_input move "$1" "$2"; }

# kde_shoot FILE [CROP]: the whole workspace, or CROP of it, as PNG (FILE
# may be /dev/stdout).
kde_shoot() {
  in_session /usr/bin/python3 "$kde_shooter" | convert ppm:- ${2:+-crop "$2" +repage} png:- >"$1"
}

# kde_output_geometry N: WIDTHxHEIGHT+X+Y of output N (from 0).
kde_output_geometry() { echo "$KDE_OUTPUT_SIZE+$((${KDE_OUTPUT_SIZE%x*} * $1))+0"; }

# kde_shoot_output N FILE: output N alone.
kde_shoot_output() { kde_shoot "$2" "$(kde_output_geometry "$1")"; }

# kde_bare: every output shows the background alone; if not, why in
# $kde_report.
kde_bare() {
  local shot="$session_dir.shot.png" width height left
  kde_shoot "$shot" || { kde_report="no screenshot"; return 1; }
  read -r width height < <(identify -format '%w %h' "$shot")
  left=$((width * height - $(background_pixels "$shot")))
  [ "$left" = 0 ] || { kde_report="$left of its ${width}x$height pixels are other colours"; return 1; }
}

# kde_covered: no output shows any of the background, and each shows some
# picture; if not, why in $kde_report.
kde_covered() {
  local shot="$session_dir.shot.png" left n
  kde_shoot "$shot" || { kde_report="no screenshot"; return 1; }
  left=$(background_pixels "$shot")
  [ "$left" = 0 ] || { kde_report="$left pixels of the background show"; return 1; }
  for ((n = 0; n < kde_outputs; n++)); do
    [ "$(region_max "$shot" "$(kde_output_geometry "$n")")" -gt 0 ] ||
      { kde_report="output $n is black"; return 1; }
  done
}

# kde_wait_covered SECONDS / kde_wait_bare SECONDS: a saver, whoever
# started it, has come over every output / has gone from all of them;
# false after SECONDS, the last shot's state in $kde_report.
kde_wait_covered() { wait_until "$1" kde_covered; }
kde_wait_bare() { wait_until "$1" kde_bare; }

# The screen locker kwin carries (kscreenlocker's library) serves
# org.freedesktop.ScreenSaver on the session's bus, logind or not, and says
# that the session locks by its ActiveChanged(true), on /ScreenSaver and on
# /org/freedesktop/ScreenSaver. Nothing unlocks it here (its greeter would),
# and a locked kwin answers no screenshot: a session locks last.
screensaver() {
  in_session dbus-send --session --print-reply --dest=org.freedesktop.ScreenSaver /ScreenSaver "org.freedesktop.ScreenSaver.$1"
}
kde_locked() { screensaver GetActive 2>/dev/null | grep -q 'boolean true'; }

# kde_lock: locks the session, as a user's Lock does; true once the locker
# says it is active.
kde_lock() { screensaver Lock >/dev/null && wait_until 10 kde_locked; }
