#!/usr/bin/env bash
# Installs what is missing, builds the three targets and runs every test:
# the native suite, the native suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, the Windows suite under Wine, and the
# packages (the Debian source package, lintian, autopkgtest, and a second
# build that must give the same bytes).
# The last line counts the tests that passed and failed.
# With --i686 it runs only the smoke suite of the shipped 32-bit product
# under qemu's emulator and a 32-bit Wine of its own (scripts/wine32.sh).
set -uo pipefail
source "$(dirname "$0")/lib.sh"
cd "$AOKIRI_ROOT"

install_packages || exit 1
trap 'stop_wine; stop_virtual_display' EXIT

passed=0 failed=0 skipped=0 broken=0
logs="$AOKIRI_ROOT/build/test-logs"
mkdir -p "$logs"

# The one reason a test may skip in CI: a command or package that is not
# installed, which the test names. Any other skip (a compositor that would
# not start, a call that failed) may hide a fault of ours, and fails there.
listed_skip_reason='is not installed'

# unlisted_skips JUNIT: the skipped tests of a CTest JUnit report whose
# output gives no listed reason, one a line, with the output's last line.
unlisted_skips() {
  awk -v listed="$listed_skip_reason" '
    /<testcase / { match($0, /name="[^"]*"/); name = substr($0, RSTART + 6, RLENGTH - 7); skipped = 0; ok = 0; last = "" }
    /<skipped/ { skipped = 1 }
    index($0, listed) { ok = 1 }
    /[^[:space:]]/ && !/<\/?(testcase|skipped|system-out)/ { last = $0 }
    /<\/testcase>/ && skipped && !ok { print name ": " last }
  ' "$1"
}

# run_suite NAME PRESET: runs CTest for one build and adds up its counts.
run_suite() {
  local name="$1" preset="$2" log="$logs/$1.log" report="$logs/$1.xml"
  echo "== $name"
  ctest --preset "$preset" --output-on-failure --output-junit "$report" >"$log" 2>&1
  local summary
  summary=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [ -z "$summary" ]; then
    echo "   no test result: see $log"; tail -n 20 "$log"; broken=1; return
  fi
  local total bad skips
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
  bad=$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<<"$summary")
  # CTest counts a skipped test among those that passed.
  skips=$(grep -cE '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$log")
  passed=$((passed + total - bad - skips)); failed=$((failed + bad)); skipped=$((skipped + skips))
  echo "   $summary ($skips skipped)"
  [ "$skips" -eq 0 ] || grep -E ' \(Skipped\)$' "$log" | head -n 20
  if [ "${CI:-}" = true ] && [ "$skips" -gt 0 ]; then
    local unlisted
    unlisted=$(unlisted_skips "$report")
    if [ -n "$unlisted" ]; then
      echo "   FAIL: skipped in CI for a reason other than \"$listed_skip_reason\":"
      sed 's/^/     /' <<<"$unlisted"
      failed=$((failed + $(wc -l <<<"$unlisted")))
      skipped=$((skipped - $(wc -l <<<"$unlisted")))
    fi
  fi
  [ "$bad" -eq 0 ] || grep -E '\*\*\*Failed|\*\*\*Exception|Timeout' "$log" | head -n 40
}

# run_check NAME COMMAND...: a check whose last line reads "N passed, M failed".
run_check() {
  local name="$1" log="$logs/$1.log"; shift
  echo "== $name"
  "$@" >"$log" 2>&1
  local counts
  counts=$(tail -n 1 "$log" | grep -oE '[0-9]+ passed, [0-9]+ failed')
  if [ -z "$counts" ]; then
    echo "   no result: see $log"; tail -n 20 "$log"; broken=1; return
  fi
  local good=${counts%% *} bad
  bad=$(sed -E 's/.*, ([0-9]+) failed/\1/' <<<"$counts")
  passed=$((passed + good)); failed=$((failed + bad))
  echo "   $(tail -n 1 "$log")"
  [ "$bad" -eq 0 ] || grep -E '^FAIL' "$log" | head -n 40
}

# count_results COMMAND...: an end-to-end script's "ok:" and "FAIL:" lines
# counted in run_check's last line; a script that ends badly without a
# FAIL line (a skip, a crash) counts as one failure.
count_results() {
  local log code good bad
  log=$(mktemp)
  "$@" 2>&1 | tee "$log"
  code=${PIPESTATUS[0]}
  good=$(grep -c '^ok: ' "$log") bad=$(grep -c '^FAIL: ' "$log")
  rm -f "$log"
  [ "$code" -eq 0 ] || [ "$bad" -gt 0 ] || { echo "FAIL: $1 ended with exit code $code"; bad=1; }
  echo "$good passed, $bad failed"
}

build_step() {
  echo "== build $1"
  configure_and_build "$@" >"$logs/build-$1.log" 2>&1 || { tail -n 40 "$logs/build-$1.log"; broken=1; return 1; }
}

# --i686: only the shipped 32-bit product, under emulation (too slow for CI),
# on a virtual X server. (CTest brings up the suites' own X server and Wine.)
if [ "${1:-}" = --i686 ]; then
  start_virtual_display || exit 1
  source scripts/wine32.sh
  helpers="$AOKIRI_I686/helpers"
  build_step win32 &&
    echo "== build the 32-bit test helpers" &&
    cmake --preset win32 -B "$helpers" -DAOKIRI_TESTS=ON >"$logs/build-i686-helpers.log" 2>&1 &&
    cmake --build "$helpers" --parallel 2 --target aokiri_test_helper aokiri_test_checker \
      >>"$logs/build-i686-helpers.log" 2>&1 || { tail -n 40 "$logs/build-i686-helpers.log"; exit 1; }
  echo "== 32-bit Wine (the first time: minutes)"
  prepare_wine32 "$AOKIRI_I686/prefix" || exit 1
  run_check i686-smoke tests/e2e/i686_smoke.sh "$AOKIRI_WINE32" build/win32/aokiri.scr \
    "$helpers/tests/aokiri_test_helper.exe" "$helpers/tests/checker/PASSWORD.CPL"
  echo "tests: $passed passed, $failed failed, $skipped skipped"
  [ "$failed" -eq 0 ] && [ "$broken" -eq 0 ]
  exit
fi

# The 32-bit product first: the native suite packs it (package.zip).
win32_built=0
build_step win32 && win32_built=1
build_step native && run_suite native native
build_step native-sanitize && run_suite native-sanitize native-sanitize
# Every reader of outside input, fuzzed for 10 s on its seeds.
run_check fuzz fuzz/run.sh 10

build_step win64 && run_suite win64-wine win64

# The 32-bit product cannot run here: check what it carries.
[ "$win32_built" -eq 1 ] && run_check win32-resources scripts/check-resources.sh build/win32/aokiri.scr

# The packages as a distribution makes them, after the suites (autopkgtest
# installs the package into this system while it runs): the source
# package and its .deb, lintian over both, the installed package's own
# tests, and a second build elsewhere that must give the same bytes.
echo "== packages"
version=$(project_version)
if scripts/package.sh >"$logs/packages.log" 2>&1; then
  run_check package-deb count_results bash tests/e2e/package_deb.sh build/packages "$version" build/native/resources .
  run_check autopkgtest count_results bash tests/e2e/autopkgtest.sh build/packages "$version"
  run_check reproducible count_results bash tests/e2e/reproducible.sh build/packages build/win32/aokiri.scr
else
  tail -n 20 "$logs/packages.log"; broken=1
fi

[ "$broken" -eq 0 ] || echo "Some builds or suites did not run: see $logs"
echo "tests: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ] && [ "$broken" -eq 0 ]
