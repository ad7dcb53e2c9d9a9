#!/usr/bin/env bash
# The same bytes from every build: the three files people install,
# aokiri.scr, aokiri-<version>-windows.zip and aokiri_<version>_amd64.deb,
# built by scripts/package.sh from copies of the tree in two folders of
# other names and depths, one after the other, under other time zones,
# umasks and locales, with the same SOURCE_DATE_EPOCH (debian/changelog's),
# are equal byte for byte. Prints the two builds' checksums side by side;
# the files that differ stay in /tmp/reproducible-e2e.
#   reproducible.sh [FIRST_PACKAGES_DIR FIRST_SCR]
# With a first build given (scripts/package.sh's build/packages and the
# build/win32/aokiri.scr beside it, made from the tree itself), only the
# second is made here.
set -uo pipefail
source "$(dirname "$0")/common.sh"
[ $# -eq 0 ] || [ $# -eq 2 ] || { echo "usage: $0 [FIRST_PACKAGES_DIR FIRST_SCR]" >&2; exit 2; }
need dpkg-buildpackage dpkg-dev
need cpack cmake
need git git

work=$(mktemp -d)
kept=/tmp/reproducible-e2e
failures=0
trap 'rm -rf "$work"' EXIT
version=$(project_version) || abort "no version"

# build NAME FOLDER TZ UMASK LANG: a copy of the tree in FOLDER, packaged
# there; its three files in $work/NAME.
build() {
  local name="$1" folder="$2" copy="$2/aokiri"
  source_tree "$copy" || abort "cannot copy the tree into $copy"
  echo "== build $name in $copy (TZ=$3, umask $4, LANG=$5), started $(date -u +%T)"
  (cd "$copy" && umask "$4" && env -u SOURCE_DATE_EPOCH TZ="$3" LANG="$5" scripts/package.sh "$folder/out") \
    >"$work/$name.log" 2>&1 || abort "build $name failed: $(tail -n 20 "$work/$name.log")"
  collect "$name" "$folder/out" "$copy/build/win32/aokiri.scr"
  rm -rf "$folder"
}

# collect NAME PACKAGES_DIR SCR: the three files of one build in $work/NAME.
collect() {
  mkdir -p "$work/$1"
  cp "$3" "$2/aokiri-$version-windows.zip" "$2/aokiri_${version}_amd64.deb" "$work/$1/" ||
    abort "build $1 lacks one of its three files"
}

if [ $# -eq 2 ]; then
  collect first "$1" "$2"
else
  build first "$work/one" UTC 0022 C.UTF-8
fi
# Started later, elsewhere and deeper, in another zone, umask and language.
build second "$work/two/another-folder/further/down" Asia/Tokyo 0002 ja_JP.UTF-8

printf '%-28s %-64s %s\n' file first second
for file in aokiri.scr "aokiri-$version-windows.zip" "aokiri_${version}_amd64.deb"; do
  one=$(sha256sum <"$work/first/$file" | cut -d' ' -f1) two=$(sha256sum <"$work/second/$file" | cut -d' ' -f1)
  printf '%-28s %s %s\n' "$file" "$one" "$two"
  if [ "$one" = "$two" ]; then
    pass "$file: the same bytes"
  else
    fail "$file differs: $(cmp "$work/first/$file" "$work/second/$file" | head -n 1)"
    mkdir -p "$kept/first" "$kept/second"
    cp "$work/first/$file" "$kept/first/" && cp "$work/second/$file" "$kept/second/" && echo "both are in $kept"
  fi
done

echo "$failures failed"
[ "$failures" -eq 0 ]
