#!/usr/bin/env bash
# aokiri as a package installs it, run by Debian's X screen-saver daemons on
# an X server of the script's own (1024 x 768):
#   daemons.sh PART BUILD_DIR [installed]
# PART xscreensaver: `xscreensaver-command -activate` starts "aokiri -root"
#   from ~/.xscreensaver in the daemon's window, the frame at the centre
#   and black around it; -deactivate ends it. `-select 2` starts the line
#   "aokiri -root -direction 5 -speed fast": the frame walks the top edge at
#   4 pixels a tick, and the settings copy that carries the options lies in
#   XDG_RUNTIME_DIR, the user's own Wf_Aokiri.ini untouched.
# PART xscreensaver-settings: the settings program, with aokiri's
#   descriptor, runs the selected aokiri in its preview pane, which shows
#   the frame averaged over it; the saver ends with the program.
# PART mate-screensaver: the desktop entry makes mate-screensaver start
#   aokiri on --activate, the frame at the centre; --deactivate ends it.
# BUILD_DIR is installed into a scratch root with the project's install
# rules; the last two parts see it laid over /usr. With "installed", the
# files that the package installed in /usr are run instead, and BUILD_DIR
# gives only the frames to look for (debian/tests). xscreensaver refuses to
# run display programs as root, so as root the daemons run as nobody;
# otherwise as you. A part that cannot run here skips and says why. The
# screenshots of the last run stay in /tmp/daemons-e2e/PART.
set -uo pipefail
source "$(dirname "$0")/common.sh"
skip_without_xvfb
[ $# -eq 2 ] || { [ $# -eq 3 ] && [ "$3" = installed ]; } ||
  { echo "usage: $0 xscreensaver|xscreensaver-settings|mate-screensaver BUILD_DIR [installed]" >&2; exit 2; }
part="$1" build=$(realpath "$2") installed="${3:-}"
frames=("$build"/resources/BITMAP0[012].bmp)
kept="/tmp/daemons-e2e/$part"
failures=0
started=()  # the processes to end at the end

skip() { echo "SKIP: $*"; exit "$AOKIRI_SKIPPED"; }

need xdpyinfo x11-utils
need import imagemagick
need xdotool xdotool
[ -f "${frames[0]}" ] || abort "no frames in $build/resources: build the project first"

work=$(mktemp -d)
our_display=''  # DISPLAY once it is the script's own X server
cleanup() {
  local pid
  for pid in "${started[@]}" $(savers_on_display); do kill "$pid" 2>/dev/null; done
  for pid in "${started[@]}"; do wait "$pid" 2>/dev/null; done
  stop_virtual_display
  if compgen -G "$work/*.png" >/dev/null; then
    rm -rf "$kept" && mkdir -p "$kept" && cp "$work"/*.png "$kept" && echo "the screenshots are in $kept"
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# ---- Who runs the daemon -------------------------------------------------
# as_user: the words that run a command as the daemon's user; in_namespace:
# the same from inside in_usr_overlay's namespaces.
if [ "$(id -u)" -eq 0 ]; then
  need setpriv util-linux
  id nobody >/dev/null 2>&1 || skip "as root the daemons run as nobody, and there is no user nobody"
  daemon_user=nobody daemon_group=$(id -gn nobody)
  as_user=(setpriv --reuid=nobody --regid="$daemon_group" --clear-groups)
  in_namespace=("${as_user[@]}")
else
  daemon_user=$(id -un) daemon_group=$(id -gn)
  as_user=()
  in_namespace=(unshare --map-user="$(id -u)" --map-group="$(id -g)" --)
fi
# Its own home and runtime folder, as a login gives them.
home="$work/home" runtime="$work/runtime"
mkdir -p "$home/.config/aokiri" "$runtime"
chmod 700 "$runtime"
daemon_path=/usr/bin:/bin
session_bus=''

# The environment of the daemon's session, and nothing of the test's.
# AOKIRI_ALSA_DEVICE=null: a saver with sound plays it into nothing.
session_environment() {
  session=(env -i HOME="$home" XDG_RUNTIME_DIR="$runtime" DISPLAY="$DISPLAY" PATH="$daemon_path" LANG=C.UTF-8
           NO_AT_BRIDGE=1 AOKIRI_ALSA_DEVICE=null)
  [ -z "$session_bus" ] || session+=(DBUS_SESSION_BUS_ADDRESS="$session_bus")
}

# The words that run a command as the daemon's user, in its session: in
# $as_daemon, and in $in_usr_overlay with the installed tree laid over
# /usr in a mount namespace of its own, as installing with --prefix /usr
# would leave it (the real /usr is not touched). Without root the mount is
# made as root of a user namespace, which then maps back. Words, not
# functions, so that a command started with & is the process in $!.
daemon_words() {
  local outer=(unshare --mount --)
  [ "$(id -u)" -eq 0 ] || outer=(unshare --map-root-user --mount --)
  session_environment
  as_daemon=("${as_user[@]}" "${session[@]}")
  in_usr_overlay=("${outer[@]}" sh -c 'mount -t overlay overlay -o "lowerdir=$0:/usr" /usr && exec "$@"' "$root/usr"
                  "${in_namespace[@]}" "${session[@]}")
  # The package's files are in /usr already.
  [ -z "$installed" ] || in_usr_overlay=("${as_daemon[@]}")
}

as_daemon() { daemon_words && "${as_daemon[@]}" "$@"; }

# ---- The installed tree --------------------------------------------------
root="$work/root"
if [ -n "$installed" ]; then
  root=''
else
  cmake --install "$build" --prefix "$root/usr" >"$work/install.log" 2>&1 ||
    abort "cmake --install $build failed: $(tail -n 5 "$work/install.log")"
fi
program="$root/usr/bin/aokiri"
[ -x "$program" ] || abort "the install put no program at usr/bin/aokiri"
[ "$(realpath "$root/usr/libexec/xscreensaver/aokiri")" = "$program" ] ||
  abort "usr/libexec/xscreensaver/aokiri does not lead to usr/bin/aokiri"
# mktemp's folder is the owner's alone; the daemon's user must reach the tree.
chmod 755 "$work"

# ---- The X server ----------------------------------------------------------
own_xvfb 169 1024x768x24
our_display="$DISPLAY"
# Xvfb started without -auth lets every local user in.
as_daemon xdpyinfo >/dev/null 2>"$work/xdpyinfo.err" ||
  abort "$daemon_user cannot open the test's X server $DISPLAY: $(cat "$work/xdpyinfo.err")"

# ---- Checks ----------------------------------------------------------------
# The aokiri processes on this X server, whoever started them: the display
# number is this script's while its Xvfb holds it.
savers_on_display() {
  local proc exe
  [ -n "$our_display" ] || return 0
  for proc in /proc/[0-9]*; do
    exe=$(readlink "$proc/exe" 2>/dev/null) || continue
    [ "${exe##*/}" = aokiri ] || continue
    tr '\0' '\n' <"$proc/environ" 2>/dev/null | grep -qxE "DISPLAY=$our_display(\.0)?" && echo "${proc#/proc/}"
  done
}

one_saver() { [ "$(savers_on_display | wc -l)" = 1 ]; }
no_saver() { [ -z "$(savers_on_display)" ]; }

# expect_saver NAME PATH: one aokiri runs on the display within 15 s, the
# installed program, from PATH as its process sees it; its process in
# $saver, its arguments after its name in $arguments.
expect_saver() {
  local exe
  wait_until 15 one_saver || abort "$1: no aokiri on $DISPLAY after 15 s: '$(savers_on_display)'"
  saver=$(savers_on_display)
  exe=$(readlink "/proc/$saver/exe")
  [ "$exe" = "$2" ] && cmp -s "/proc/$saver/exe" "$program" && pass "$1: runs the installed $exe" ||
    fail "$1: runs $exe, not the installed $2"
  arguments=$(tail -z -n +2 "/proc/$saver/cmdline" | tr '\0' ' ')
  arguments="${arguments% }"
}

# expect_arguments NAME OPTION...: the saver's arguments are these options.
# A daemon may give an option two dashes for one; the saver takes either.
expect_arguments() {
  local name="$1"
  shift
  [ "$(sed -E 's/(^| )--/\1-/g' <<<"$arguments")" = "$*" ] && pass "$name: arguments $arguments" ||
    fail "$name: arguments '$arguments', not $*"
}

# expect_daemon_window NAME: the daemon names its window to the saver.
expect_daemon_window() {
  local window
  window=$(tr '\0' '\n' <"/proc/$saver/environ" | sed -n 's/^XSCREENSAVER_WINDOW=//p')
  [ -n "$window" ] && pass "$1: XSCREENSAVER_WINDOW=$window" || fail "$1: no XSCREENSAVER_WINDOW"
}

# expect_ended NAME: no aokiri left on the display within 5 s.
expect_ended() {
  wait_until 5 no_saver && pass "$1: no aokiri left" || fail "$1: aokiri still runs: $(savers_on_display)"
}

# frame_at SHOT X Y: the name of the frame that stands unscaled at (X, Y).
frame_at() {
  local frame
  for frame in "${frames[@]}"; do
    [ "$(differing_pixels "$1" "$frame" "$2" "$3")" = 0 ] && { basename "$frame" .bmp; return 0; }
  done
  return 1
}

shot_with_frame_at() { import -window root "$1" && frame_at "$1" "$2" "$3" >/dev/null; }

# expect_centred_frame NAME: within 10 s the screen shows a frame unscaled
# at the centre of 1024 x 768, black around it; the shot is $work/NAME.png.
expect_centred_frame() {
  local shot="$work/$1.png"
  wait_until 10 shot_with_frame_at "$shot" 272 64 && pass "$1: $(frame_at "$shot" 272 64) exactly at (272, 64)" ||
    fail "$1: no frame exactly at (272, 64) after 10 s"
  expect_covered "$shot" "$1"
  expect_black_around "$shot" 272 64 "$1: the frame"
}

# xscreensaver_file LINE...: ~/.xscreensaver with these display programs,
# the first one selected, without fading or a lock.
xscreensaver_file() {
  {
    printf 'mode:\t\tone\nselected:\t0\nlock:\t\tFalse\nsplash:\t\tFalse\nfade:\t\tFalse\nunfade:\t\tFalse\n'
    printf 'programs:\t\t\t\t\t\t\t\\\n'
    printf '\t\t%s\t\\n\\\n' "$@"
    printf '\n'
  } >"$home/.xscreensaver"
}

# Whatever the daemon's user is to own in its home.
own_home() { [ "$(id -u)" -ne 0 ] || chown -R "$daemon_user:$daemon_group" "$home" "$runtime"; }

# ---- xscreensaver ----------------------------------------------------------
# The user's own settings: SOUND is one that the options below leave, and
# not the default, so the copy must have taken it from here.
user_settings() {
  printf '[SPEED_SECTION]\nSPEED=2\n[MOVING_SECTION]\nMOVING=0\n[SOUND_SECTION]\nSOUND=0\n[DISTANCE_SECTION]\nDISTANCE=1\n' \
    >"$home/.config/aokiri/Wf_Aokiri.ini"
  cp "$home/.config/aokiri/Wf_Aokiri.ini" "$work/user-settings.ini"
}

xscreensaver_command() {
  as_daemon xscreensaver-command "$@" >"$work/command.log" 2>&1 || abort "xscreensaver-command $*: $(cat "$work/command.log")"
}

xscreensaver_answers() { as_daemon xscreensaver-command -time >/dev/null 2>&1; }

# The daemon in the session, once it answers.
start_xscreensaver() {
  daemon_words
  "${as_daemon[@]}" xscreensaver --no-splash --verbose >"$work/xscreensaver.log" 2>&1 &
  started+=($!)
  wait_until 10 xscreensaver_answers || abort "xscreensaver did not answer within 10 s: $(tail -n 5 "$work/xscreensaver.log")"
}

# A tick moves the frame SPEED pixels and shows the next frame, so at x the
# frame is the (x / SPEED)-th, BITMAP0f with f = (x / SPEED - 1) mod 3. For
# SPEED 4 and 2 (the user's) that is the same frame only where x is a
# multiple of 12: top_edge_shot waits for another x.
top_edge_shot() {
  local box
  import -window root "$1" || return 1
  # The frame's right column is the rightmost one drawn: on its way right
  # it leaves its left edges behind, and nothing to its right.
  # (An all-black band has no box, and convert says so.)
  box=$(convert "$1" -crop 1024x640+0+0 +repage -bordercolor black -border 1 -format '%@' info: 2>/dev/null) || return 1
  [[ "$box" =~ ^([0-9]+)x[0-9]+\+([0-9]+)\+[0-9]+$ ]] || return 1
  edge_x=$((BASH_REMATCH[2] + BASH_REMATCH[1] - 2 - 479))
  [ "$edge_x" -gt 0 ] && [ $((edge_x % 12)) -ne 0 ] && edge_frame=$(frame_at "$1" "$edge_x" 0)
}

expect_options_on_screen() {
  local shot="$work/clockwise.png" wanted
  edge_x='' edge_frame=''
  wait_until 15 top_edge_shot "$shot" ||
    { fail "options: no frame unscaled on the top edge, right of the corner, after 15 s"; return; }
  pass "options: $edge_frame exactly at ($edge_x, 0), on its way clockwise along the edges"
  if [ $((edge_x % 4)) != 0 ]; then
    fail "options: at x = $edge_x the frame has not moved 4 pixels a tick"
  else
    wanted=BITMAP0$(((edge_x / 4 - 1) % 3))
    [ "$edge_frame" = "$wanted" ] && pass "options: 4 pixels a tick (fast)" ||
      fail "options: $edge_frame at x = $edge_x is not 4 pixels a tick, which would show $wanted there"
  fi
  expect_covered "$shot" options
  expect_black "$shot" 1024x128+0+640 "options: below the top edge's frames"
}

# The copy lies in the runtime folder, in a folder of the user's alone, with
# the options laid over the user's values; the user's file is as it was.
expect_settings_copy() {
  local copies folder
  mapfile -t copies < <(find "$runtime" -name Wf_Aokiri.ini)
  [ ${#copies[@]} = 1 ] || { fail "options: ${#copies[@]} settings copies in XDG_RUNTIME_DIR: ${copies[*]}"; return; }
  folder=$(dirname "${copies[0]}")
  pass "options: the copy is XDG_RUNTIME_DIR/${copies[0]#"$runtime"/}"
  AOKIRI_CONFIG_DIR="$folder" platform=native expect_settings "options: the copy" 4 5 0 1
  [ "$(stat -c '%U %a' "$folder")" = "$daemon_user 700" ] && pass "options: the copy's folder is $daemon_user's alone" ||
    fail "options: the copy's folder: $(stat -c '%U %a' "$folder")"
  cmp -s "$work/user-settings.ini" "$home/.config/aokiri/Wf_Aokiri.ini" &&
    pass "options: the user's Wf_Aokiri.ini unchanged" || fail "options: the user's Wf_Aokiri.ini changed"
  [ "$(find "$home" -name Wf_Aokiri.ini | wc -l)" = 1 ] && pass "options: no other Wf_Aokiri.ini in the home" ||
    fail "options: more settings files in the home: $(find "$home" -name Wf_Aokiri.ini)"
}

run_xscreensaver() {
  need xscreensaver xscreensaver
  need xscreensaver-command xscreensaver
  # The daemon puts its folder of display programs before PATH: an aokiri
  # installed there would run instead of the build.
  [ -n "$installed" ] || [ ! -e /usr/libexec/xscreensaver/aokiri ] ||
    skip "/usr/libexec/xscreensaver/aokiri is installed: xscreensaver would run it instead of the build"
  daemon_path="$root/usr/libexec/xscreensaver:/usr/bin:/bin"
  user_settings
  xscreensaver_file "aokiri -root" "aokiri -root -direction 5 -speed fast"
  own_home
  start_xscreensaver

  xscreensaver_command -activate
  expect_saver "-activate" "$program"
  expect_daemon_window "-activate"
  expect_centred_frame activated
  xscreensaver_command -deactivate
  expect_ended "-deactivate"

  xscreensaver_command -select 2
  expect_saver "-select 2" "$program"
  expect_options_on_screen
  expect_settings_copy
  xscreensaver_command -deactivate
  expect_ended "-deactivate after -select 2"
}

# ---- xscreensaver-settings -------------------------------------------------
# The preview's picture once a frame covers it: its mean is then neither
# the pane's black before the saver's first tick nor a light toolkit
# background (a frame's is about half way).
preview_shot() {
  local mean
  import -window "$preview" "$1" || return 1
  mean=$(region_mean "$1" "$(identify -format '%wx%h+0+0' "$1")")
  [ "$mean" -gt 50 ] && [ "$mean" -lt 200 ]
}

# The window that the saver is told to draw into: by -window-id, else by
# XSCREENSAVER_WINDOW; as a number.
target_window() {
  local id
  id=$(sed -nE 's/.*-window-id[ =](0x[0-9a-fA-F]+|[0-9]+).*/\1/p' <<<"$arguments")
  [ -n "$id" ] || id=$(tr '\0' '\n' <"/proc/$saver/environ" | sed -n 's/^XSCREENSAVER_WINDOW=//p')
  [ -n "$id" ] && echo $((id))
}

run_xscreensaver_settings() {
  local runner settings_program size
  need xscreensaver-settings xscreensaver
  need dbus-run-session dbus-daemon
  need unshare util-linux
  # Laid over /usr, the install gives the settings program aokiri's
  # descriptor (share/xscreensaver/config), which it reads from there.
  daemon_words
  "${in_usr_overlay[@]}" true 2>"$work/overlay.err" ||
    skip "cannot lay the install over /usr in a mount namespace: $(cat "$work/overlay.err")"
  xscreensaver_file "aokiri -root"
  own_home
  # Without a daemon the settings program puts a warning over the preview
  # pane, which a shot of the pane would take in, sooner or later.
  start_xscreensaver
  # A GTK program: a session bus of its own, ended with it, rather than one
  # that D-Bus would launch and leave behind.
  "${in_usr_overlay[@]}" dbus-run-session -- xscreensaver-settings >"$work/settings.log" 2>&1 &
  runner=$!
  started+=("$runner")
  preview=$(wait_for_shown '^XScreenSaver Settings Preview$' 30) ||
    abort "no preview pane of xscreensaver-settings after 30 s: $(tail -n 5 "$work/settings.log")"
  settings_program=$(pgrep -P "$runner" -f '^xscreensaver-settings') ||
    abort "no xscreensaver-settings process under dbus-run-session ($runner)"

  expect_saver "preview" /usr/bin/aokiri
  [ "$(target_window)" = "$preview" ] && pass "preview: arguments $arguments, into the pane" ||
    fail "preview: arguments '$arguments', into window '$(target_window)', not the pane $preview"
  if wait_until 15 preview_shot "$work/preview.png"; then
    size=$(identify -format '%wx%h' "$work/preview.png")
    pass "preview: a picture over the pane ($size)"
    expect_averaged_frame "$work/preview.png" "$size+0+0" "${frames[@]}"
  else
    fail "preview: no frame over the pane after 15 s"
  fi
  import -window root "$work/settings.png"

  kill "$settings_program"
  expect_ended "the settings program closed"
}

# ---- mate-screensaver ------------------------------------------------------
mate_command() {
  as_daemon mate-screensaver-command "$@" >"$work/command.log" 2>&1 ||
    abort "mate-screensaver-command $*: $(cat "$work/command.log")"
}

mate_answers() { as_daemon mate-screensaver-command --query >/dev/null 2>&1; }

run_mate_screensaver() {
  local bus_pid
  need mate-screensaver mate-screensaver
  need mate-screensaver-command mate-screensaver
  need dbus-daemon dbus-daemon
  need gsettings libglib2.0-bin
  need unshare util-linux
  # mate-screensaver runs an entry's program only from its own folder and
  # from /usr/libexec/xscreensaver (seen here: an entry that names a
  # program elsewhere, even by its full path, starts nothing); so the
  # install is laid over /usr for it.
  daemon_words
  "${in_usr_overlay[@]}" true 2>"$work/overlay.err" ||
    skip "cannot lay the install over /usr in a mount namespace: $(cat "$work/overlay.err")"
  own_home
  # Its settings through GLib's keyfile backend, in ~/.config/glib-2.0:
  # aokiri's entry, by its desktop-file id without .desktop (the folder
  # screensavers/ makes the prefix), always, without a lock.
  local settings=(env GSETTINGS_BACKEND=keyfile gsettings set org.mate.screensaver)
  as_daemon "${settings[@]}" mode single && as_daemon "${settings[@]}" themes "['screensavers-aokiri']" &&
    as_daemon "${settings[@]}" lock-enabled false || abort "gsettings could not set mate-screensaver's settings"

  daemon_words
  "${as_daemon[@]}" dbus-daemon --session --nofork --print-address=1 >"$work/bus" 2>"$work/bus.err" &
  bus_pid=$!
  started+=("$bus_pid")
  wait_until 10 test -s "$work/bus" || abort "no session bus after 10 s: $(cat "$work/bus.err")"
  session_bus=$(head -n 1 "$work/bus")
  daemon_words
  "${in_usr_overlay[@]}" env GSETTINGS_BACKEND=keyfile XDG_CURRENT_DESKTOP=MATE mate-screensaver --no-daemon \
    >"$work/mate-screensaver.log" 2>&1 &
  started=($! "${started[@]}")  # ended before its bus
  wait_until 15 mate_answers || abort "mate-screensaver did not answer within 15 s: $(tail -n 5 "$work/mate-screensaver.log")"

  mate_command --activate
  expect_saver "--activate" /usr/bin/aokiri
  expect_arguments "--activate" -root
  expect_daemon_window "--activate"
  expect_centred_frame mate-activated
  mate_command --deactivate
  expect_ended "--deactivate"
}

case "$part" in
  xscreensaver) run_xscreensaver ;;
  xscreensaver-settings) run_xscreensaver_settings ;;
  mate-screensaver) run_mate_screensaver ;;
  *) echo "unknown part '$part': xscreensaver, xscreensaver-settings or mate-screensaver" >&2; exit 2 ;;
esac

echo "$failures failed"
[ "$failures" -eq 0 ]
