#!/usr/bin/env bash
# The Windows zip as people download it. cpack makes it from the 32-bit
# build, in a folder of the script's own: it holds aokiri.scr, the very
# file that build made, a readme and the licence, without a folder around
# them. Both texts are for Notepad: UTF-8 with a byte-order mark, CRLF at
# the end of every line; the readme tells, in Japanese and in English, how
# to install the saver, and the licence is the project's own. The saver's
# PE header is one that Windows 95 loads, with ASLR and DEP, without a time.
#   package_zip.sh WIN32_BUILD_DIR VERSION SOURCE_DIR
# Skips when the 32-bit build is not there (scripts/test.sh makes it first).
set -uo pipefail
source "$(dirname "$0")/common.sh"
[ $# -eq 3 ] || { echo "usage: $0 WIN32_BUILD_DIR VERSION SOURCE_DIR" >&2; exit 2; }
build="$1" version="$2" source_dir=$(realpath "$3")
if [ ! -f "$build/CPackConfig.cmake" ] || [ ! -f "$build/aokiri.scr" ]; then
  echo "SKIP: no 32-bit build in $build (cmake --preset win32 && cmake --build build/win32 --target aokiri)"
  exit "$AOKIRI_SKIPPED"
fi
build=$(realpath "$build")
need unzip unzip
need i686-w64-mingw32-objdump binutils-mingw-w64-i686

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
zip="$work/cpack/aokiri-$version-windows.zip"
make_package ZIP "$build" "$work/cpack" "$(basename "$zip")"

names=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
[ "$names" = "LICENSE.txt README.txt aokiri.scr " ] && pass "holds $names" || fail "holds $names"
unzip -q "$zip" -d "$work/files" || abort "unzip failed"
cmp -s "$work/files/aokiri.scr" "$build/aokiri.scr" && pass "aokiri.scr is the build's own" ||
  fail "aokiri.scr differs from $build/aokiri.scr"

# The PE header: loadable by Windows 95 (asks for Windows and the GUI
# subsystem 4.0), ASLR and DEP for the systems that know them (flags that
# Windows 95 ignores), and no link time, so that builds match.
header=$(i686-w64-mingw32-objdump -p "$work/files/aokiri.scr" | tr -s '\t' ' ')
# field | value
fields=(
  "Time/Date|Thu Jan 1 00:00:00 1970"
  "MajorOSystemVersion|4" "MinorOSystemVersion|0"
  "MajorSubsystemVersion|4" "MinorSubsystemVersion|0"
  "Subsystem|00000002 (Windows GUI)"
  "DllCharacteristics|00000140"
)
for entry in "${fields[@]}"; do
  field="${entry%%|*}" wanted="${entry#*|}"
  got=$(sed -n "s|^$field ||p" <<<"$header")
  [ "$got" = "$wanted" ] && pass "PE header: $field $got" || fail "PE header: $field is '$got', not '$wanted'"
done
for flag in DYNAMIC_BASE NX_COMPAT; do
  grep -qx " *$flag" <<<"$header" && pass "PE header: $flag" || fail "PE header: no $flag"
done

# expect_notepad_text NAME: UTF-8 behind a byte-order mark, CRLF line ends only.
expect_notepad_text() {
  local file="$work/files/$1" lines crlf
  [ "$(head -c 3 "$file" | od -An -tx1 | tr -d ' ')" = efbbbf ] && pass "$1 starts with a byte-order mark" ||
    fail "$1 has no byte-order mark"
  iconv -f UTF-8 -t UTF-8 "$file" >/dev/null 2>&1 && pass "$1 is UTF-8" || fail "$1 is not UTF-8"
  lines=$(grep -c '' "$file") crlf=$(grep -c $'\r$' "$file")
  [ "$lines" -gt 0 ] && [ "$lines" = "$crlf" ] && [ -z "$(tail -c 1 "$file" | tr -d '\n')" ] &&
    pass "$1: CRLF at the end of all $lines lines" || fail "$1: $crlf of $lines lines end with CRLF"
}
expect_notepad_text README.txt
expect_notepad_text LICENSE.txt

# The text as written, without the mark and the CRs.
plain() { tail -c +4 "$work/files/$1" | tr -d '\r'; }
readme=$(plain README.txt)
for words in "aokiri $version" "aokiri.scr を右クリックして「インストール」" "Right-click aokiri.scr and choose Install"; do
  grep -qF -- "$words" <<<"$readme" && pass "the readme says '$words'" || fail "the readme does not say '$words'"
done
cmp -s <(plain LICENSE.txt) "$source_dir/LICENSE" && pass "LICENSE.txt is LICENSE" ||
  fail "LICENSE.txt differs from LICENSE"

echo "$failures failed"
[ "$failures" -eq 0 ]
