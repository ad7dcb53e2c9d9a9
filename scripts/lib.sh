# Shared by the run and test commands: packages, virtual display, Wine.
# Sourced, not run.

AOKIRI_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Debian's Wine: the 64-bit loader is not on PATH (/usr/bin/wine falls back
# to it); the server serves a prefix's processes.
AOKIRI_WINE_DIR=/usr/lib/wine
AOKIRI_WINE="$AOKIRI_WINE_DIR/wine64"
AOKIRI_WINESERVER="$AOKIRI_WINE_DIR/wineserver"

AOKIRI_PACKAGES=(
  cmake ninja-build g++ pkg-config
  mingw-w64 g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64
  wine wine64 xvfb xauth x11-utils xdotool imagemagick icoutils
  libgtest-dev libbenchmark-dev libx11-dev libxft-dev libfreetype-dev libxres-dev libxrandr-dev libxinerama-dev x11-xserver-utils
  libasound2-dev libpng-dev
  libwayland-dev wayland-protocols libxkbcommon-dev sway grim wtype weston
  libsystemd-dev libxext-dev plasma-wayland-protocols  # the idle mode: D-Bus, X's idle counter, KDE's idle protocol
  jq  # reads sway's replies (swaymsg -r) in the Wayland end-to-end tests
  fonts-vlgothic fonts-wine locales clang
  dpkg-dev debhelper lintian autopkgtest gettext man-db desktop-file-utils libxml2-utils unzip
  xscreensaver xscreensaver-data mate-screensaver dbus-daemon libglib2.0-bin
  # KDE Plasma's compositor, its fake-input protocol for the tests' input
  # client, and D-Bus for its screenshots (Debian's python3) and its locker
  kwin-wayland plasma-wayland-protocols python3-dbus dbus-bin
  gnome-shell gnome-screenshot gnome-session-bin  # the saver and the idle mode under GNOME Shell
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the Debian packages that are not there yet.
install_packages() {
  local missing=()
  for package in "${AOKIRI_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# configure_and_build PRESET [TARGET...]
configure_and_build() {
  local preset="$1"; shift
  cmake --preset "$preset" >/dev/null
  if [ $# -gt 0 ]; then
    cmake --build "$AOKIRI_ROOT/build/$preset" --parallel 2 --target "$@"
  else
    cmake --build "$AOKIRI_ROOT/build/$preset" --parallel 2
  fi
}

# The version in project() of the root CMakeLists.txt.
project_version() {
  sed -nE 's/^project\(aokiri VERSION ([0-9.]+).*/\1/p' "$AOKIRI_ROOT/CMakeLists.txt" | grep . ||
    { echo "no version in project() of $AOKIRI_ROOT/CMakeLists.txt" >&2; return 1; }
}

# source_tree DEST: the files of the tree that git knows or would take (not
# build/ or other ignored ones), as they are now, copied into DEST with the
# time of the copy: what a clean clone holds, with the changes not yet
# committed. Outside git (an unpacked source package), all but build/.
source_tree() {
  rm -rf "$1" && mkdir -p "$1" || { echo "cannot make $1" >&2; return 1; }
  (cd "$AOKIRI_ROOT" && tree_files | tar --null -T - -cf -) | tar -xmf - -C "$1" ||
    { echo "cannot copy the tree into $1" >&2; return 1; }
}

# The tree's files for source_tree, each followed by a NUL.
tree_files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard |
      while IFS= read -r -d '' file; do [ -e "$file" ] || [ -L "$file" ] && printf '%s\0' "$file"; done
  else
    find . -path ./build -prune -o \( -type f -o -type l \) -print0
  fi
}

# The exit code of a test that cannot run here (CTest's SKIP_RETURN_CODE).
AOKIRI_SKIPPED=77

# Tests that need an X server skip where none can be had, and say why.
skip_without_xvfb() {
  command -v Xvfb >/dev/null && return
  echo "SKIP: Xvfb is not installed (Debian: xvfb); the tests that need an X server cannot run"
  exit "$AOKIRI_SKIPPED"
}

# Whether an X server holds display NUMBER, or has left its lock behind.
display_taken() { [ -e "/tmp/.X11-unix/X$1" ] || [ -e "/tmp/.X$1-lock" ]; }

# The first display number from FROM on that no X server holds.
free_display() {
  local number="$1"
  while display_taken "$number"; do number=$((number + 1)); done
  echo "$number"
}

# The background of the tests' X servers: a colour the saver never draws,
# so that a screenshot shows any part of the screen its window leaves
# uncovered (Xvfb's own black is the saver's margin colour).
AOKIRI_BACKGROUND='#ff00ff'

# start_xvfb NUMBER SCREEN... [-- OPTION...]: starts Xvfb on display NUMBER
# with a screen of each geometry (WIDTHxHEIGHTxDEPTH), its process in
# AOKIRI_XVFB_PID, its root painted AOKIRI_BACKGROUND; true once it
# answers, else says why and stops it.
start_xvfb() {
  local number="$1" screens=() options=() index=0 log
  shift
  while [ $# -gt 0 ] && [ "$1" != -- ]; do screens+=(-screen "$index" "$1"); index=$((index + 1)); shift; done
  [ $# -gt 0 ] && shift && options=("$@")
  log=$(mktemp)
  # -noreset: otherwise the server resets, and recentres the pointer, whenever its last client leaves.
  Xvfb ":$number" "${screens[@]}" -noreset -nolisten tcp "${options[@]}" >"$log" 2>&1 &
  AOKIRI_XVFB_PID=$!
  for _ in $(seq 100); do
    # Another server that took the number first would answer too: the lock names the one that holds it.
    if xdpyinfo -display ":$number" >/dev/null 2>&1 && [ "$(tr -d ' ' 2>/dev/null <"/tmp/.X$number-lock")" = "$AOKIRI_XVFB_PID" ]; then
      paint_roots ":$number" "$((index))" 2>"$log" && { rm -f "$log"; return 0; }
      break
    fi
    kill -0 "$AOKIRI_XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "Xvfb did not start on :$number:" >&2
  cat "$log" >&2
  rm -f "$log"
  kill "$AOKIRI_XVFB_PID" 2>/dev/null
  AOKIRI_XVFB_PID=
  return 1
}

# paint_roots DISPLAY COUNT: the background on each of the COUNT screens.
paint_roots() {
  local screen
  for screen in $(seq 0 $(($2 - 1))); do
    xsetroot -display "$1.$screen" -solid "$AOKIRI_BACKGROUND" || { echo "xsetroot could not paint $1.$screen"; return 1; }
  done
}

# start_free_xvfb FROM SCREEN... [-- OPTION...]: start_xvfb on the first
# free display above FROM, its number in AOKIRI_XVFB_NUMBER. Another run may
# take the free number first (start_xvfb then fails): the next is tried.
start_free_xvfb() {
  local number="$1"
  shift
  for _ in 1 2 3 4 5; do
    number=$(free_display $((number + 1)))
    start_xvfb "$number" "$@" && { AOKIRI_XVFB_NUMBER=$number; return 0; }
  done
  return 1
}

# Starts a virtual X server on a free display and points DISPLAY at it.
start_virtual_display() {
  start_free_xvfb 89 "${1:-1024x768x24}" || return 1
  export DISPLAY=":$AOKIRI_XVFB_NUMBER"
}

stop_virtual_display() {
  [ -n "${AOKIRI_XVFB_PID:-}" ] && kill "$AOKIRI_XVFB_PID" 2>/dev/null
  AOKIRI_XVFB_PID=
}

# Prepares a Wine prefix and keeps one wineserver for all that follows:
# without it every Wine start costs seconds.
start_wine() {
  export WINEPREFIX="$1" WINEDEBUG=-all
  # The server works in the prefix's folder, and keeps the registry until it stops.
  mkdir -p "$WINEPREFIX"
  "$AOKIRI_WINESERVER" -p
  # Makes the prefix when it is new, and starts Wine's background services
  # now, so that no test starts them and keeps its output pipe open.
  "$AOKIRI_WINE" wineboot >/dev/null 2>&1
  # No sound card here: keep ALSA quiet.
  "$AOKIRI_WINE" reg add 'HKCU\Software\Wine\Drivers' /v Audio /t REG_SZ /d '' /f >/dev/null 2>&1
  # No window manager under Xvfb: Wine would wait 2 s for one each time a
  # test program destroys a window that has a caption (the settings dialog).
  "$AOKIRI_WINE" reg add 'HKCU\Software\Wine\AppDefaults\aokiri_tests.exe\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
}

# use_japanese_locale DIR: builds the locale ja_JP.UTF-8 into DIR once,
# without touching the system, and selects it for everything this shell
# starts. Wine then runs programs in the Japanese ANSI code page (932), which
# the settings dialog's texts need; otherwise they show as "?".
use_japanese_locale() {
  local dir="$1"
  if [ ! -f "$dir/ja_JP.UTF-8/LC_CTYPE" ]; then
    mkdir -p "$dir"
    localedef -i ja_JP -f UTF-8 "$dir/ja_JP.UTF-8" >/dev/null 2>&1
    [ -f "$dir/ja_JP.UTF-8/LC_CTYPE" ] || { echo "localedef could not build ja_JP.UTF-8 in $dir" >&2; return 1; }
  fi
  # The shell itself cannot load a locale from LOCPATH and would say so.
  { export LOCPATH="$dir" LC_ALL=ja_JP.UTF-8; } 2>/dev/null
}

stop_wine() {
  [ -n "${WINEPREFIX:-}" ] && "$AOKIRI_WINESERVER" -k 2>/dev/null
  unset WINEPREFIX
}
