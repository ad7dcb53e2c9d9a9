#!/usr/bin/env bash
# Builds the two packages people install, each made by cpack from its
# build's install rules (packaging/CMakeLists.txt), and leaves them in
# build/packages/, printing their paths and sizes:
#   aokiri_<version>_amd64.deb      the native program (preset native)
#   aokiri-<version>-windows.zip    the 32-bit product (preset win32)
# The version is project()'s, in the root CMakeLists.txt. Installs the
# Debian packages that are missing first, as the other commands do.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
cd "$AOKIRI_ROOT" || exit 1

install_packages || exit 1
out="$AOKIRI_ROOT/build/packages"
rm -rf "$out" && mkdir -p "$out" || { echo "cannot make $out" >&2; exit 1; }
made=()

# package PRESET TARGET...: builds the targets, then cpack makes the
# preset's package in build/packages.
package() {
  local preset="$1" log="$out/$1.log" file
  shift
  echo "== $preset"
  if ! configure_and_build "$preset" "$@" >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "the $preset build failed: see $log" >&2
    return 1
  fi
  if ! cpack --config "build/$preset/CPackConfig.cmake" -B "$out" >>"$log" 2>&1; then
    tail -n 40 "$log"
    echo "cpack failed for $preset: see $log" >&2
    return 1
  fi
  file=$(sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' "$log")
  [ -f "$file" ] || { echo "cpack named no package for $preset: see $log" >&2; return 1; }
  made+=("$file")
  rm -f "$log"
}

package native aokiri aokiri_package_files || exit 1
package win32 aokiri || exit 1
# cpack's staging folders.
rm -rf "$out/_CPack_Packages"
for file in "${made[@]}"; do
  printf '%s  %s bytes\n' "$file" "$(stat -c %s "$file")"
done
