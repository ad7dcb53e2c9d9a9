#!/usr/bin/env bash
# What the idle mode costs while it waits: `aokiri --idle 300` on an Xvfb
# (the X server's idle time) and under sway headless (org_kde_kwin_idle),
# each over two spans of SECONDS (60 unless given): the desk in use (a key
# every second) and the desk idle short of the delay. For each, the
# watcher's wake-ups (context switches), its CPU time and its resident
# memory, from /proc. A watcher that polls wakes up on every poll; one that
# sleeps on its descriptors wakes up for nothing in either span.
#   bench/idle_wait.sh [SECONDS]
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"
source "$(dirname "$0")/sway_session.sh"
cd "$AOKIRI_ROOT"
span="${1:-60}"
configure_and_build native aokiri >/dev/null
ticks=$(getconf CLK_TCK)

# sample PID: wake-ups (voluntary and not) and CPU ticks so far.
sample() {
  local switches cpu
  switches=$(awk '/ctxt_switches/ { n += $2 } END { print n }' "/proc/$1/status")
  cpu=$(awk '{ print $14 + $15 }' "/proc/$1/stat")
  echo "$switches $cpu"
}

memory() { awk '/^(VmHWM|VmRSS):/ { printf "%s %s kB  ", $1, $2 }' "/proc/$1/status"; }

# measure NAME PID KEY_COMMAND...: the two spans, keys typed by KEY_COMMAND.
measure() {
  local name="$1" pid="$2" before after end
  shift 2
  sleep 2  # past its start
  read -r -a before < <(sample "$pid")
  end=$((SECONDS + span))
  while [ "$SECONDS" -lt "$end" ]; do "$@" >/dev/null 2>&1 || { echo "$name: $* failed" >&2; return 1; }; sleep 1; done
  read -r -a after < <(sample "$pid")
  printf '%-8s in use %3d s: %4d wake-ups, %5.2f s CPU\n' "$name" "$span" $((after[0] - before[0])) \
    "$(awk -v t=$((after[1] - before[1])) -v hz="$ticks" 'BEGIN { print t / hz }')"
  before=("${after[@]}")
  sleep "$span"
  read -r -a after < <(sample "$pid")
  printf '%-8s idle   %3d s: %4d wake-ups, %5.2f s CPU; %s\n' "$name" "$span" $((after[0] - before[0])) \
    "$(awk -v t=$((after[1] - before[1])) -v hz="$ticks" 'BEGIN { print t / hz }')" "$(memory "$pid")"
}

echo "== $(date -u '+%Y-%m-%d %H:%M') UTC, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); aokiri --idle 300"
trap 'stop_virtual_display; stop_bench_sway' EXIT
start_virtual_display
build/native/aokiri --idle 300 2>/dev/null &
watcher=$!
measure x11 "$watcher" xdotool key shift
kill "$watcher"; wait "$watcher" 2>/dev/null || true
stop_virtual_display

if start_bench_sway 1024x768; then
  cp build/native/aokiri "$bench_sway_dir/aokiri" && chown nobody "$bench_sway_dir/aokiri"
  # A keyboard held for the whole run, as a desk has one: each wtype's own
  # keyboard then comes and goes without changing what the seat offers.
  "${bench_sway_env[@]}" wtype -s 86400000 &
  keyboard=$!
  "${bench_sway_env[@]}" "$bench_sway_dir/aokiri" --idle 300 2>/dev/null &
  watcher=$!
  measure sway "$watcher" in_bench_sway wtype -k Shift_L
  kill "$watcher" "$keyboard"; wait "$watcher" "$keyboard" 2>/dev/null || true
else
  echo "sway: $BENCH_SWAY_WHY"
fi
