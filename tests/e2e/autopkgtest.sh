#!/usr/bin/env bash
# autopkgtest's null runner over the source and binary package that
# scripts/package.sh made: debian/tests run against the package installed
# into this system, which is removed again afterwards unless it was there
# before. Each test is a pass or a failure (a skip fails too).
#   autopkgtest.sh PACKAGES_DIR VERSION
set -uo pipefail
source "$(dirname "$0")/common.sh"
[ $# -eq 2 ] || { echo "usage: $0 PACKAGES_DIR VERSION" >&2; exit 2; }
packages=$(realpath "$1") version="$2"
need autopkgtest autopkgtest
deb="$packages/aokiri_${version}_amd64.deb" dsc="$packages/aokiri_$version.dsc"
[ -f "$deb" ] && [ -f "$dsc" ] || abort "no $deb and $dsc: scripts/package.sh makes them"

failures=0
work=$(mktemp -d)
installed_before=0
dpkg-query -W -f='${Status}' aokiri 2>/dev/null | grep -q 'install ok installed' && installed_before=1
cleanup() {
  [ "$installed_before" = 1 ] || as_root dpkg -r aokiri >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

gain_root=()
[ "$(id -u)" -eq 0 ] || gain_root=(--gain-root=sudo)
autopkgtest "${gain_root[@]}" --output-dir "$work/out" "$deb" "$dsc" -- null >"$work/log" 2>&1
code=$?
# Each test's own lines, then the summary.
grep -E '^(ok|FAIL|SKIP): ' "$work/out/log" 2>/dev/null
summary="$work/out/summary"
[ -s "$summary" ] || abort "autopkgtest gave no summary (exit code $code): $(tail -n 20 "$work/log")"
while read -r name result rest; do
  [ "$result" = PASS ] && pass "autopkgtest $name" || fail "autopkgtest $name: $result $rest"
done <"$summary"
for name in program manual xscreensaver; do
  grep -q "^$name " "$summary" || fail "autopkgtest ran no test $name"
done
[ "$code" = 0 ] || fail "autopkgtest: exit code $code"
echo "$failures failed"
[ "$failures" -eq 0 ]
