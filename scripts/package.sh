#!/usr/bin/env bash
# Builds the two packages people install and leaves them in build/packages/,
# printing their paths and sizes:
#   aokiri_<version>_amd64.deb      the native program, made as Debian makes
#                                   packages: the source package (debian/) by
#                                   dpkg-buildpackage from a copy of the tree,
#                                   with its .dsc, .changes and debug symbols
#   aokiri-<version>-windows.zip    the 32-bit product (preset win32), by cpack
# Both carry the times of SOURCE_DATE_EPOCH, which is the time of
# debian/changelog's top entry when it is unset, so that every build gives
# the same bytes. The version is project()'s, in the root CMakeLists.txt,
# which debian/changelog's top entry repeats. Installs the Debian packages
# that are missing first, as the other commands do.
#   package.sh [OUT_DIR]    (build/packages by default)
set -uo pipefail
source "$(dirname "$0")/lib.sh"
cd "$AOKIRI_ROOT" || exit 1

install_packages || exit 1
out=$(realpath -m "${1:-$AOKIRI_ROOT/build/packages}")
rm -rf "$out" && mkdir -p "$out" || { echo "cannot make $out" >&2; exit 1; }
version=$(project_version) || exit 1
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog -l debian/changelog -STimestamp)}"
[ -n "$SOURCE_DATE_EPOCH" ] || { echo "no SOURCE_DATE_EPOCH: debian/changelog has no date" >&2; exit 1; }
changelog_version=$(dpkg-parsechangelog -l debian/changelog -SVersion)
[ "$changelog_version" = "$version" ] ||
  { echo "debian/changelog's top entry is $changelog_version, project() says $version" >&2; exit 1; }

# failed STEP LOG: says so with the log's end.
failed() { tail -n 40 "$2"; echo "$1 failed: see $2" >&2; exit 1; }

echo "== the source package and aokiri_${version}_amd64.deb"
log="$out/deb.log"
source_tree "$out/source/aokiri-$version" || exit 1
(cd "$out/source/aokiri-$version" && dpkg-buildpackage -us -uc) >"$log" 2>&1 || failed dpkg-buildpackage "$log"
mv "$out/source"/aokiri_* "$out/source"/aokiri-dbgsym_* "$out/" 2>/dev/null
rm -rf "$out/source"
[ -f "$out/aokiri_${version}_amd64.deb" ] || failed "dpkg-buildpackage made no aokiri_${version}_amd64.deb:" "$log"
rm -f "$log"

echo "== aokiri-$version-windows.zip"
log="$out/win32.log"
configure_and_build win32 aokiri >"$log" 2>&1 || failed "the win32 build" "$log"
# A zip keeps its files' times in local time: UTC's, whatever the zone here.
TZ=UTC cpack -G ZIP --config build/win32/CPackConfig.cmake -B "$out/cpack" >>"$log" 2>&1 || failed cpack "$log"
mv "$out/cpack/aokiri-$version-windows.zip" "$out/" || failed "cpack made no aokiri-$version-windows.zip:" "$log"
rm -rf "$out/cpack" "$log"

for file in "$out/aokiri_${version}_amd64.deb" "$out/aokiri-$version-windows.zip"; do
  printf '%s  %s bytes\n' "$file" "$(stat -c %s "$file")"
done
