#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build/fuzz and runs each, one after the
# other, on a fresh copy of its seeds in fuzz/corpus/<target>/.
#   fuzz/run.sh [SECONDS | -runs=N] [TARGET...]
# SECONDS per target (default 10), or N executions per target. Prints per
# target the executions and whether anything was found; a finding's input
# is kept in build/fuzz/findings/. The last line reads "N passed, M failed";
# the exit code is non-zero when anything was found or did not run.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/fuzz"
budget="${1:-10}"
[ $# -gt 0 ] && shift
case "$budget" in
  -runs=[0-9]*) limit="$budget" ;;
  [0-9]*) limit="-max_total_time=$budget" ;;
  *) echo "usage: fuzz/run.sh [SECONDS | -runs=N] [TARGET...]" >&2; exit 2 ;;
esac

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for seeds in "$root"/fuzz/corpus/*/; do targets+=("$(basename "$seeds")"); done
fi

passed=0 failed=0
if ! command -v clang++ >/dev/null; then
  echo "FAIL build: the fuzz targets need clang (Debian: clang)"
  echo "0 passed, ${#targets[@]} failed"
  exit 1
fi
if ! { cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
         -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAOKIRI_FUZZ=ON -DAOKIRI_TESTS=OFF >"$build.log" 2>&1 &&
       cmake --build "$build" --parallel 2 --target "${targets[@]}" >>"$build.log" 2>&1; }; then
  tail -n 30 "$build.log"
  echo "FAIL build: see $build.log"
  echo "0 passed, ${#targets[@]} failed"
  exit 1
fi

mkdir -p "$build/findings" "$build/logs"
# Targets that write files write them here: memory is quicker than a disk.
scratch_base=/dev/shm
[ -d "$scratch_base" ] && [ -w "$scratch_base" ] || scratch_base="$build"
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target" log="$build/logs/$target.log"
  rm -rf "$corpus"
  mkdir -p "$corpus"
  cp "$root/fuzz/corpus/$target/"* "$corpus/"
  before=$(ls "$build/findings" | wc -l)
  code=0 scratch=$(mktemp -d "$scratch_base/aokiri-fuzz.XXXXXX")
  TMPDIR="$scratch" "$build/fuzz/$target" "$limit" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$target-" "$corpus" >"$log" 2>&1 || code=$?
  rm -rf "$scratch"
  runs=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+).*/\1/p' "$log" | tail -n 1)
  after=$(ls "$build/findings" | wc -l)
  if [ "$code" -eq 0 ] && [ "$after" -eq "$before" ] && [ -n "$runs" ]; then
    echo "PASS $target: ${runs} executions, nothing found"
    passed=$((passed + 1))
  else
    finding=$(grep -E '^SUMMARY:|ERROR: libFuzzer|^==[0-9]+==ERROR' "$log" | head -n 1)
    echo "FAIL $target: ${runs:-?} executions, exit code $code: ${finding:-see $log}"
    grep -E "Test unit written to" "$log" | sed 's/^/     /'
    failed=$((failed + 1))
  fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
