#!/usr/bin/env bash
# The tick benchmarks and start to first frame, one after another:
#   1. one tick on the headless backend against memcpy (aokiri_tick_bench);
#   2. one tick on X11 against a bare XCopyArea, and on two monitors, on
#      an Xvfb started here (aokiri_x11_tick_bench);
#   3. start to first frame, natively and under Wine (first_frame.sh).
# Builds build/native and build/win64 first. Extra arguments go to both
# benchmarks (for instance --benchmark_repetitions=10).
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"
cd "$AOKIRI_ROOT"
configure_and_build native
[ -f build/win64/aokiri.scr ] || configure_and_build win64 aokiri
bench=build/native/bench
args=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_color=false "$@")

echo "== machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== one tick, headless"
"$bench/aokiri_tick_bench" "${args[@]}"

echo "== one tick, X11 (Xvfb 1824x768x24: monitors of 1024x768 and 800x768)"
trap stop_virtual_display EXIT
start_virtual_display 1824x768x24
xrandr --setmonitor A 1024/270x768/200+0+0 screen >/dev/null
xrandr --setmonitor B 800/210x768/200+1024+0 none >/dev/null
"$bench/aokiri_x11_tick_bench" "${args[@]}"
stop_virtual_display

echo "== start to first frame"
bench/first_frame.sh 5
