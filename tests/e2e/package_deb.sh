#!/usr/bin/env bash
# The Debian package as people install it, made from the source package by
# scripts/package.sh: lintian finds no error and no warning in the source
# and the binary package (over the .changes), none of the hardening tags
# and no unneeded section; the top entry of debian/changelog carries
# project()'s version; the desktop entry and the descriptor are valid; the
# package holds, owned by root, the files that the daemons, man and gettext
# look for, and its manuals, English and Japanese, name every option of
# --help. Unpacked, the program tells its version, and started by the path
# xscreensaver runs it from, with -root, draws the far view's frame unscaled
# at (272, 64) on a black 1024 x 768 root window of an X server of the
# script's own.
#   package_deb.sh PACKAGES_DIR VERSION FRAMES_DIR SOURCE_DIR
set -uo pipefail
source "$(dirname "$0")/common.sh"
[ $# -eq 4 ] || { echo "usage: $0 PACKAGES_DIR VERSION FRAMES_DIR SOURCE_DIR" >&2; exit 2; }
packages=$(realpath "$1") version="$2" frames=$(realpath "$3") source_dir=$(realpath "$4")

need lintian lintian
need dpkg-parsechangelog dpkg-dev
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
deb="$packages/aokiri_${version}_amd64.deb"
changes="$packages/aokiri_${version}_amd64.changes"
[ -f "$deb" ] && [ -f "$changes" ] || abort "no $deb and $changes: scripts/package.sh makes them"

top=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -SVersion)
[ "$top" = "$version" ] && pass "debian/changelog's top entry is $version" ||
  fail "debian/changelog's top entry is $top, project() says $version"
# The source package names the two: its .dsc and the .deb.
for file in "aokiri_$version.dsc" "aokiri_${version}_amd64.deb"; do
  grep -qE " $file\$" "$changes" && pass "the .changes lists $file" || fail "the .changes does not list $file"
done

# lintian says that it runs as root, which CI does: not a finding.
# With the informational tags too, so that the hardening ones show.
lintian --fail-on warning --display-info "$changes" >"$work/lintian.log" 2>&1
code=$?
grep -v '^running with root privileges' "$work/lintian.log"
[ "$code" = 0 ] && pass "lintian over the source and the binary package: no error, no warning" ||
  fail "lintian: exit code $code"
overrides=$(find "$source_dir/debian" -name '*lintian-overrides*')
[ -z "$overrides" ] && pass "no lintian overrides" || fail "lintian overrides: $overrides"
tags=$(grep -oE '(hardening-[a-z-]+|binary-has-unneeded-section)' "$work/lintian.log" | sort -u | tr '\n' ' ')
[ -z "$tags" ] && pass "no hardening tag, no unneeded section" || fail "lintian says $tags"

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
expect_entry -rw-r--r-- ./usr/lib/systemd/user/aokiri-idle.service
expect_entry -rw-r--r-- ./usr/share/aokiri/aokiri-idle.desktop
expect_entry -rw-r--r-- ./usr/share/applications/aokiri.desktop
expect_entry -rw-r--r-- ./usr/share/man/man6/aokiri.6.gz
expect_entry -rw-r--r-- ./usr/share/man/ja/man6/aokiri.6.gz
expect_entry -rw-r--r-- ./usr/share/locale/ja/LC_MESSAGES/aokiri.mo
expect_entry -rw-r--r-- ./usr/share/doc/aokiri/copyright
expect_entry -rw-r--r-- ./usr/share/doc/aokiri/changelog.gz
strays=$(awk '$2 != "root/root" || ($3 !~ /^\.\/usr\// && $3 != "./") { print }' "$work/listing")
[ -z "$strays" ] && pass "everything under /usr, owned by root" || fail "entries elsewhere: $strays"

root="$work/root"
dpkg -x "$deb" "$root" || abort "dpkg -x failed"

for entry in applications/screensavers/aokiri.desktop applications/aokiri.desktop aokiri/aokiri-idle.desktop; do
  findings=$(desktop-file-validate "$root/usr/share/$entry" 2>&1)
  code=$?
  [ -n "$findings" ] && echo "$findings"
  # Hints are advice; errors and warnings are not.
  [ "$code" = 0 ] && ! grep -qE ': (error|warning): ' <<<"$findings" && pass "desktop-file-validate $entry" ||
    fail "desktop-file-validate $entry: exit code $code"
done
xmllint --noout "$root/usr/share/xscreensaver/config/aokiri.xml" && pass "the descriptor is well-formed" ||
  fail "xmllint: the descriptor is not well-formed"

program="$root/usr/bin/aokiri"
said=$("$program" --version)
[ "$said" = "aokiri $version" ] && pass "--version: $said" || fail "--version said '$said'"

# Every switch and option of the usage, as a word of its own in each manual;
# groff has nothing to say about either at 80 columns (C.UTF-8 renders the
# Japanese one).
options=$(LC_ALL=C "$program" --help | grep -oE '(^|[][ |])(--?|/)[a-z][a-z-]*:?' | sed -E 's/^[][ |]//' | sort -u)
[ -n "$options" ] || fail "--help names no option"
for page in man6 ja/man6; do
  manual=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$root/usr/share/man/$page/aokiri.6.gz" 2>"$work/man.err")
  [ -s "$work/man.err" ] && fail "man $page: $(head -n 3 "$work/man.err")"
  missing=''
  for option in $options; do
    grep -qE "(^|[][ |,(])$option" <<<"$manual" || missing+=" $option"
  done
  [ -z "$missing" ] && pass "the manual in $page names the $(wc -w <<<"$options") options of --help" ||
    fail "the manual in $page does not name$missing"
done
grep -q '霧の滝のスクリーンセーバー' <<<"$manual" && pass "the Japanese manual is in Japanese" ||
  fail "the Japanese manual has no Japanese name line"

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
