#!/usr/bin/env bash
# The Debian package as people install it. cpack makes it from the build,
# in a folder of the script's own; lintian finds no error, and no warning
# that the package does not override; the desktop entry and the descriptor
# are valid; the package holds, owned by root, the files that the daemons
# and man look for, and its manual names every option of --help. Unpacked,
# the program tells its version, and started by the path xscreensaver runs
# it from, with -root, draws the far view's frame unscaled at (272, 64) on a
# black 1024 x 768 root window of an X server of the script's own.
#   package_deb.sh BUILD_DIR VERSION FRAMES_DIR
set -uo pipefail
source "$(dirname "$0")/common.sh"
[ $# -eq 3 ] || { echo "usage: $0 BUILD_DIR VERSION FRAMES_DIR" >&2; exit 2; }
build=$(realpath "$1") version="$2" frames=$(realpath "$3")

need cpack cmake
need lintian lintian
need dpkg-shlibdeps dpkg-dev
need desktop-file-validate desktop-file-utils
need xmllint libxml2-utils
need man man-db
skip_without_xvfb

work=$(mktemp -d)
kept=/tmp/package-deb-e2e  # the screenshot, when the frame is not found
failures=0
saver_pid=''
cleanup() {
  [ -n "$saver_pid" ] && kill "$saver_pid" 2>/dev/null
  stop_virtual_display
  if [ "$failures" -gt 0 ] && [ -f "$work/shot.png" ]; then
    rm -rf "$kept" && mkdir -p "$kept" && cp "$work/shot.png" "$kept" && echo "the screenshot is in $kept"
  fi
  rm -rf "$work"
}
trap cleanup EXIT
deb="$work/cpack/aokiri_${version}_amd64.deb"
make_package DEB "$build" "$work/cpack" "$(basename "$deb")"

# lintian says that it runs as root, which CI does: not a finding.
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1
code=$?
grep -v '^running with root privileges' "$work/lintian.log"
[ "$code" = 0 ] && pass "lintian: no error, no warning that is not overridden" ||
  fail "lintian: exit code $code"

control=$(dpkg-deb -f "$deb" Package Version Architecture Depends)
grep -qx "Version: $version" <<<"$control" && pass "version $version" || fail "the control file: $control"
# Found by dpkg-shlibdeps in the program itself.
grep -q '^Depends: .*libx11-6' <<<"$control" && pass "depends on Xlib" || fail "no libx11-6 among: $control"

# Each entry as its mode, its path and, for a link, its target.
dpkg-deb -c "$deb" | awk '{ entry = $1 " " $2 " " $6; if ($7 == "->") entry = entry " -> " $8; print entry }' >"$work/listing"
expect_entry() {
  grep -qxF -- "$1 root/root $2" "$work/listing" && pass "holds $1 $2" || fail "no $1 root/root $2"
}
expect_entry -rwxr-xr-x ./usr/bin/aokiri
expect_entry lrwxrwxrwx "./usr/libexec/xscreensaver/aokiri -> ../../bin/aokiri"
expect_entry -rw-r--r-- ./usr/share/xscreensaver/config/aokiri.xml
expect_entry -rw-r--r-- ./usr/share/applications/screensavers/aokiri.desktop
expect_entry -rw-r--r-- ./usr/share/man/man6/aokiri.6.gz
expect_entry -rw-r--r-- ./usr/share/doc/aokiri/copyright
expect_entry -rw-r--r-- ./usr/share/doc/aokiri/changelog.gz
strays=$(awk '$2 != "root/root" || $3 !~ /^\.\/usr\// { print }' "$work/listing")
[ -z "$strays" ] && pass "everything under /usr, owned by root" || fail "entries elsewhere: $strays"

root="$work/root"
dpkg -x "$deb" "$root" || abort "dpkg -x failed"

entry="$root/usr/share/applications/screensavers/aokiri.desktop"
findings=$(desktop-file-validate "$entry" 2>&1)
code=$?
[ -n "$findings" ] && echo "$findings"
# Hints are advice; errors and warnings are not.
[ "$code" = 0 ] && ! grep -qE ': (error|warning): ' <<<"$findings" && pass "desktop-file-validate" ||
  fail "desktop-file-validate: exit code $code"
xmllint --noout "$root/usr/share/xscreensaver/config/aokiri.xml" && pass "the descriptor is well-formed" ||
  fail "xmllint: the descriptor is not well-formed"

program="$root/usr/bin/aokiri"
said=$("$program" --version)
[ "$said" = "aokiri $version" ] && pass "--version: $said" || fail "--version said '$said'"

# Every switch and option of the usage, as a word of its own there.
manual=$(LC_ALL=C MANWIDTH=200 man -l "$root/usr/share/man/man6/aokiri.6.gz" 2>&1)
options=$("$program" --help | grep -oE '(^|[][ |])(--?|/)[a-z][a-z-]*:?' | sed -E 's/^[][ |]//' | sort -u)
[ -n "$options" ] || fail "--help names no option"
for option in $options; do
  grep -qE "(^|[][ |,(])$option" <<<"$manual" || fail "the manual does not name $option"
done
pass "the manual names $(wc -w <<<"$options") options of --help"

own_xvfb 169 1024x768x24

# As xscreensaver starts it, without the settings of the person who runs
# the tests: the far view, still in the centre.
mkdir -p "$work/config"
env -u XSCREENSAVER_WINDOW AOKIRI_VIDEO=x11 AOKIRI_CONFIG_DIR="$work/config" \
  "$root/usr/libexec/xscreensaver/aokiri" -root >"$work/saver.log" 2>&1 &
saver_pid=$!

# The first tick draws within 400 ms of the start; 10 s is far beyond it.
found=''
for _ in $(seq 50); do
  kill -0 "$saver_pid" 2>/dev/null || break
  import -window root "$work/shot.png" 2>/dev/null || { sleep 0.2; continue; }
  for frame in "$frames"/BITMAP0[012].bmp; do
    [ "$(differing_pixels "$work/shot.png" "$frame" 272 64)" = 0 ] && found=$(basename "$frame" .bmp) && break 2
  done
  sleep 0.2
done
if [ -n "$found" ]; then
  pass "the installed saver draws $found exactly at (272, 64)"
  expect_covered "$work/shot.png" "the installed saver"
  expect_black_around "$work/shot.png" 272 64
elif kill -0 "$saver_pid" 2>/dev/null; then
  fail "no frame at (272, 64) within 10 s"
else
  wait "$saver_pid"
  fail "the installed saver ended with exit code $?: $(cat "$work/saver.log")"
  saver_pid=''
fi

echo "$failures failed"
[ "$failures" -eq 0 ]
