# A GNOME session of the script's own for the end-to-end scripts: GNOME
# Shell headless, on virtual monitors, run as nobody (nobody_session.sh),
# with screenshots and input. Sourced after common.sh.
#
# The shell ends at start without a system bus, and with logind's folder
# there it asks logind for a session that a script has not: the script
# runs in a mount namespace of its own (gnome_namespace), where a tmpfs
# hides /run/systemd and another holds a system bus of the script's.
# The monitors have no input devices: Mutter's remote desktop interface
# gives keys and pointer (the tests' helper gnome_input.py, held for the
# whole session). GNOME offers no screen lock here (the shell says
# "Screen Locking requires the GNOME display manager", and nothing owns
# org.gnome.ScreenSaver). gnome-session runs when asked
# (start_gnome_session_manager), for its inhibitors.

source "$(dirname "${BASH_SOURCE[0]}")/nobody_session.sh"
GNOME_INPUT="$(dirname "${BASH_SOURCE[0]}")/../helper/gnome_input.py"
GNOME_INHIBIT="$(dirname "${BASH_SOURCE[0]}")/../helper/gnome_inhibit.py"
gnome_pid='' system_bus_pid='' gnome_input_fd='' gnome_monitors=() inhibitor_pid=''
INHIBIT_IDLE=8  # the idle bit of InhibitedActions

# gnome_namespace SCRIPT ARGUMENT...: runs the script again, once, in a
# mount namespace of its own, where the mounts of start_gnome stay.
gnome_namespace() {
  [ -n "${AOKIRI_GNOME_NAMESPACE:-}" ] && return
  AOKIRI_GNOME_NAMESPACE=1 exec unshare --mount --propagation private bash "$@"
}

# own_system_bus: a system bus of the script's own, and logind hidden.
own_system_bus() {
  [ -n "${AOKIRI_GNOME_NAMESPACE:-}" ] || abort "own_system_bus outside the script's mount namespace (gnome_namespace)"
  mkdir -p /run/systemd /run/dbus
  mount -t tmpfs none /run/systemd && mount -t tmpfs none /run/dbus || abort "could not mount over /run/systemd and /run/dbus"
  setpriv --pdeathsig TERM dbus-daemon --system --nofork --nopidfile >"$session_dir.system-bus.log" 2>&1 &
  system_bus_pid=$!
  wait_until 10 test -S /run/dbus/system_bus_socket || abort "no system bus: $(cat "$session_dir.system-bus.log")"
}

# gnome_call DESTINATION PATH METHOD ARGUMENT...: gdbus call on the session bus.
gnome_call() { in_session gdbus call --session --dest "$1" --object-path "$2" --method "${@:3}"; }

overview_active() { gnome_call org.gnome.Shell /org/gnome/Shell org.freedesktop.DBus.Properties.Get org.gnome.Shell OverviewActive; }

# start_gnome SIZE...: GNOME Shell headless on a virtual monitor of each
# size (WIDTHxHEIGHT), which Mutter lays side by side from the left, their
# rectangles in gnome_monitors; a desktop background of AOKIRI_BACKGROUND
# and nothing else, no picture. Skips when a package is not installed;
# fails, saying why, when the shell is and cannot start.
start_gnome() {
  local size x=0
  need gnome-shell gnome-shell
  need gnome-screenshot gnome-screenshot
  need dbus-daemon dbus-daemon
  need gdbus libglib2.0-bin
  need gsettings libglib2.0-bin
  new_session_folder gnome
  # The session's python3, the system's, not one of the caller's PATH.
  in_session python3 -c 'import dbus' 2>/dev/null || need python3-dbus python3-dbus
  own_system_bus
  session_start dbus-daemon --session --nofork --address="unix:path=$session_dir/bus" >"$session_dir.session-bus.log" 2>&1
  session+=(DBUS_SESSION_BUS_ADDRESS="unix:path=$session_dir/bus")
  wait_until 10 test -S "$session_dir/bus" || abort "no session bus: $(cat "$session_dir.session-bus.log")"
  gnome_settings
  gnome_monitors=()
  for size in "$@"; do gnome_monitors+=("$size+$x+0"); x=$((x + ${size%x*})); done
  session_start gnome-shell --headless --wayland --no-x11 $(printf -- ' --virtual-monitor %s' "$@") >"$session_dir.gnome.log" 2>&1
  gnome_pid=$started
  wait_until 30 eval 'kill -0 "$gnome_pid" 2>/dev/null && overview_active >/dev/null 2>&1' ||
    abort "GNOME Shell did not start: $(grep -v '^$' "$session_dir.gnome.log" | tail -n 5)"
  session+=(WAYLAND_DISPLAY=wayland-0)
  start_gnome_input
}

# The desktop's settings, through dconf on the session bus: a background
# of a solid colour, no picture; no banners, which the shell keeps up until
# the user is active (one at each start: "Screen Lock disabled"); no hot
# corner, where a pointer sent to the corner would open the overview.
gnome_settings() {
  local row schema key value
  for row in "background picture-options none" "background color-shading-type solid" \
             "background primary-color $AOKIRI_BACKGROUND" "notifications show-banners false" \
             "interface enable-hot-corners false"; do
    read -r schema key value <<<"$row"
    in_session gsettings set "org.gnome.desktop.$schema" "$key" "$value" ||
      abort "gsettings could not set org.gnome.desktop.$schema $key"
  done
}

# The input helper, its commands through a pipe held open for the session.
start_gnome_input() {
  local helper pipe="$session_dir/input"
  helper=$(session_copy "$GNOME_INPUT") || abort "could not copy $GNOME_INPUT into the session's folder"
  mkfifo -m 600 "$pipe" && chown "$SESSION_USER" "$pipe" && exec {gnome_input_fd}<>"$pipe" ||
    abort "no pipe for the input helper"
  session_start python3 "$helper" "$pipe" >"$session_dir.input.log" 2>&1
  wait_until 10 grep -qx ready "$session_dir.input.log" ||
    abort "Mutter's remote desktop did not start: $(cat "$session_dir.input.log")"
  # Mutter makes the session's keyboard and pointer at their first use, and
  # the seat offers them to clients from then on: a client that was there
  # before gets its wl_keyboard after the first key, which it never sees.
  gnome_key Shift_L
  gnome_pointer_move 0 0
}

# gnome_input COMMAND...: one command of the input helper's, once Mutter
# has taken it; aborts saying why when it has not.
gnome_input() {
  local answers
  answers=$(grep -c . "$session_dir.input.log")
  echo "$*" >&"$gnome_input_fd"
  wait_until 5 eval '[ "$(grep -c . "$session_dir.input.log")" -gt "$answers" ]' ||
    abort "the input helper did not answer '$*'"
  tail -n 1 "$session_dir.input.log" | grep -qx done || abort "'$*': $(tail -n 1 "$session_dir.input.log")"
}

# gnome_key KEYSYM_NAME, gnome_click, gnome_pointer_move DX DY.
gnome_key() { gnome_input key "$1"; }
gnome_click() { gnome_input click; }
gnome_pointer_move() { gnome_input move "$1" "$2"; }

# gnome_overview true|false: opens or closes the Activities overview, as
# the shell then reports it.
gnome_overview() {
  gnome_call org.gnome.Shell /org/gnome/Shell org.freedesktop.DBus.Properties.Set org.gnome.Shell OverviewActive "<$1>" \
    >/dev/null || abort "the shell did not take OverviewActive $1"
  local want="(<$1>,)"
  wait_until 5 eval '[ "$(overview_active)" = "$want" ]' || abort "the overview is not $1: $(overview_active)"
}

# gnome_shoot FILE: the whole stage, every monitor, as PNG.
gnome_shoot() {
  in_session gnome-screenshot -f "$session_dir/shot.png" >/dev/null && mv "$session_dir/shot.png" "$1"
}

# gnome_shoot_monitor N FILE: monitor N's part of the stage (0 the first);
# FILE - for standard output.
gnome_shoot_monitor() {
  local stage="$session_dir/stage.png"
  gnome_shoot "$stage" && convert "$stage" -crop "${gnome_monitors[$1]}" +repage "png:$2"
}

# gnome_covered: every monitor shows none of the background.
gnome_covered() {
  local n
  gnome_shoot "$session_dir/covered.png" || return 1
  for n in "${!gnome_monitors[@]}"; do
    [ "$(background_pixels "$session_dir/covered.png" "${gnome_monitors[$n]}")" = 0 ] || return 1
  done
}

# gnome_wait_saver_shown SECONDS, gnome_wait_saver_gone SECONDS: a saver,
# however started, covers every monitor; or has gone, the background
# showing again on each.
gnome_wait_saver_shown() { wait_until "$1" gnome_covered; }
gnome_wait_saver_gone() { wait_until "$1" gnome_bare_everywhere; }
gnome_bare_everywhere() {
  local n
  gnome_shoot "$session_dir/bare.png" || return 1
  for n in "${!gnome_monitors[@]}"; do
    [ "$(background_pixels "$session_dir/bare.png" "${gnome_monitors[$n]}")" -gt 0 ] || return 1
  done
}

# gnome_idletime: the milliseconds since the last input, as Mutter's idle
# monitor counts them.
gnome_idletime() {
  gnome_call org.gnome.Mutter.IdleMonitor /org/gnome/Mutter/IdleMonitor/Core org.gnome.Mutter.IdleMonitor.GetIdletime |
    sed -nE 's/^\(uint64 ([0-9]+),\)$/\1/p'
}

# start_gnome_session_manager: gnome-session's org.gnome.SessionManager,
# in a session of no components of its own (the shell runs already). It
# starts GNOME's settings daemons from their autostart entries, among them
# the proxy that hands org.freedesktop.ScreenSaver's inhibitions to it.
start_gnome_session_manager() {
  local sessions="$session_dir/.config/gnome-session/sessions"
  need /usr/libexec/gnome-session-binary gnome-session-bin
  mkdir -p "$sessions" && printf '[GNOME Session]\nName=aokiri tests\nRequiredComponents=\n' >"$sessions/aokiri-tests.session" &&
    chown -R "$SESSION_USER" "$session_dir/.config" || abort "could not write the session's definition"
  session_start /usr/libexec/gnome-session-binary --builtin --session=aokiri-tests >"$session_dir.session-manager.log" 2>&1
  wait_until 20 eval '[ -n "$(gnome_inhibited_actions)" ]' ||
    abort "gnome-session's SessionManager did not come: $(tail -n 5 "$session_dir.session-manager.log")"
  wait_until 20 gnome_call org.freedesktop.DBus / org.freedesktop.DBus.GetNameOwner org.freedesktop.ScreenSaver >/dev/null 2>&1 ||
    abort "nothing took org.freedesktop.ScreenSaver (gsd-screensaver-proxy)"
}

# gnome_inhibited_actions: the session manager's InhibitedActions.
gnome_inhibited_actions() {
  gnome_call org.gnome.SessionManager /org/gnome/SessionManager org.freedesktop.DBus.Properties.Get \
    org.gnome.SessionManager InhibitedActions 2>/dev/null | sed -nE 's/^\(<uint32 ([0-9]+)>,\)$/\1/p'
}

idle_inhibited() { [ $(($(gnome_inhibited_actions) & INHIBIT_IDLE)) -ne 0 ]; }

# gnome_inhibit session|screensaver: holds an inhibitor of idleness, through
# org.gnome.SessionManager or org.freedesktop.ScreenSaver, as a player does,
# until gnome_uninhibit; once the session manager counts it.
gnome_inhibit() {
  local helper log="$session_dir.inhibit.log"
  helper=$(session_copy "$GNOME_INHIBIT") || abort "could not copy $GNOME_INHIBIT into the session's folder"
  session_start python3 "$helper" "$1" >"$log" 2>&1
  inhibitor_pid=$started
  wait_until 10 grep -q '^inhibited' "$log" || abort "no inhibitor through $1: $(cat "$log")"
  wait_until 5 idle_inhibited || abort "an inhibitor through $1, and InhibitedActions $(gnome_inhibited_actions)"
}

# gnome_uninhibit: lets the inhibitor go, once the session manager has.
gnome_uninhibit() {
  kill "$inhibitor_pid" && wait "$inhibitor_pid" 2>/dev/null
  inhibitor_pid=''
  wait_until 5 eval '! idle_inhibited' || abort "the inhibitor went, and InhibitedActions $(gnome_inhibited_actions)"
}

# stop_compositor: ends the private system bus (stop_session ends the shell
# and the session bus with the session's other processes).
stop_compositor() {
  [ -n "$gnome_input_fd" ] && exec {gnome_input_fd}>&-
  [ -n "$system_bus_pid" ] && { kill "$system_bus_pid" 2>/dev/null; wait "$system_bus_pid" 2>/dev/null; }
  gnome_pid='' system_bus_pid='' gnome_input_fd=''
}
