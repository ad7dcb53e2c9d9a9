#!/usr/bin/env bash
# What a tick of the running saver costs, on X11 against on Wayland, for the
# same screen: the native saver at its defaults full screen on an Xvfb of
# 1024 x 768 (X11 backend), and on sway's headless backend with one output
# of 1024 x 768 (Wayland backend), taking turns, REPS runs of each.
# A run starts the saver, lets 3 s pass (its start: libraries, the
# connection, the first frames decoded), then takes the CPU time of the
# client and of both display servers over SECONDS, from the scheduler's
# nanosecond counts (/proc/PID/task/*/schedstat, as utime + stime come in
# 10 ms steps), and divides by the ticks in that time (one each 400 ms).
# The server that has no client in a run is that server's idle cost: sway
# wakes for its output's frames even then (about 60 times a second on its
# headless backend), Xvfb does not.
#   bench/tick_cost.sh [SECONDS] [REPS]
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"
source "$(dirname "$0")/sway_session.sh"
cd "$AOKIRI_ROOT"
seconds="${1:-20}"
reps="${2:-5}"
warm=3
[ -x build/native/aokiri ] || configure_and_build native aokiri
mkdir -p build/bench
config="$(mktemp -d)"  # no settings file: the defaults
chmod 755 "$config"    # the Wayland client runs as nobody
# One copy of the program for all runs, whatever is built meanwhile; on the
# build's file system, so that its pages count as they would there.
copy="$(mktemp -d "$AOKIRI_ROOT/build/bench/saver.XXXXXX")"
chmod 755 "$copy"
cp build/native/aokiri "$copy/aokiri"
saver="$copy/aokiri"
runs="$(mktemp)"
trap 'rm -rf "$config" "$copy" "$runs"; stop_bench_sway; stop_virtual_display' EXIT

# Nanoseconds on the CPU, all threads; and how many times it was put on one.
ns_of() { cat /proc/"$1"/task/*/schedstat | awk '{ ns += $1 } END { printf "%d", ns }'; }
slices_of() { cat /proc/"$1"/task/*/schedstat | awk '{ n += $3 } END { printf "%d", n }'; }
kb_of() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status"; }

listing="$(AOKIRI_VIDEO=no-such-backend "$saver" /s 2>&1 || true)"
grep -q 'has:.*wayland' <<<"$listing" || { echo "this build has no Wayland backend: $listing" >&2; exit 1; }
start_virtual_display 1024x768x24
start_bench_sway 1024x768 || { echo "no Wayland runs: $BENCH_SWAY_WHY" >&2; exit 1; }
ticks="$(awk -v s="$seconds" 'BEGIN { print s * 2.5 }')"
echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); $reps runs of each, ${warm} s to start then ${seconds} s = $ticks ticks measured; 1024 x 768, defaults"

# run BACKEND SERVER_PID OTHER_SERVER_PID COMMAND...: one run, one line in $runs.
run() {
  local backend="$1" server="$2" other="$3" pid c0 c1 n0 n1 s0 s1 o0 o1
  shift 3
  "$@" >/dev/null 2>&1 &
  pid=$!
  sleep "$warm"
  c0="$(ns_of "$pid")" n0="$(slices_of "$pid")" s0="$(ns_of "$server")" o0="$(ns_of "$other")"
  sleep "$seconds"
  kill -0 "$pid" 2>/dev/null || { echo "the $backend saver ended early" >&2; exit 1; }
  c1="$(ns_of "$pid")" n1="$(slices_of "$pid")" s1="$(ns_of "$server")" o1="$(ns_of "$other")"
  # backend client_us server_us other_us slices peak_kB anon_kB file_kB shmem_kB, per tick where it says us
  awk -v b="$backend" -v t="$ticks" -v c=$((c1 - c0)) -v s=$((s1 - s0)) -v o=$((o1 - o0)) -v n=$((n1 - n0)) \
      -v peak="$(kb_of "$pid" VmHWM)" -v anon="$(kb_of "$pid" RssAnon)" -v file="$(kb_of "$pid" RssFile)" -v shm="$(kb_of "$pid" RssShmem)" \
      'BEGIN { printf "%s %.1f %.1f %.1f %.2f %d %d %d %d\n", b, c / t / 1000, s / t / 1000, o / t / 1000, n / t, peak, anon, file, shm }' >>"$runs"
  kill "$pid"; wait "$pid" 2>/dev/null || true
  sleep 1
}

for rep in $(seq "$reps"); do
  run x11 "$AOKIRI_XVFB_PID" "$BENCH_SWAY_PID" env AOKIRI_VIDEO=x11 AOKIRI_CONFIG_DIR="$config" "$saver" /s
  run wayland "$BENCH_SWAY_PID" "$AOKIRI_XVFB_PID" \
    "${bench_sway_env[@]}" AOKIRI_VIDEO=wayland AOKIRI_CONFIG_DIR="$config" "$saver" /s
  echo "run $rep: $(tail -n 2 "$runs" | awk '{ printf "%s client %s us, server %s us a tick; ", $1, $2, $3 }')" >&2
done

echo
echo "Each run, per tick (µs of CPU): client, its display server, the other server (idle), client wake-ups; then the client's peak RSS and RSS at the end (kB)"
echo "backend client server other_idle wakeups VmHWM RssAnon RssFile RssShmem"
cat "$runs"
echo

# Medians (and the range) of each backend's runs. The X11 runs' "other"
# server is sway with no client, the Wayland runs' is Xvfb with none.
awk -v reps="$reps" '
  function sorted_median(a, n,   i, j, t) {
    for (i = 2; i <= n; ++i) for (j = i; j > 1 && a[j - 1] > a[j]; --j) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
    lo = a[1]; hi = a[n]
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  function stat(b, col,   n, i, a, m) {
    n = 0
    for (i = 1; i <= NR; ++i) if (backend[i] == b) a[++n] = value[i, col]
    m = sorted_median(a, n)
    return m
  }
  function show(b, col, fmt,   m) { m = stat(b, col); return sprintf(fmt " (" fmt "–" fmt ")", m, lo, hi) }
  { backend[NR] = $1; for (c = 2; c <= NF; ++c) value[NR, c] = $c }
  END {
    x_client = stat("x11", 2); w_client = stat("wayland", 2)
    x_server = stat("x11", 3); w_server = stat("wayland", 3)
    sway_idle = stat("x11", 4); xvfb_idle = stat("wayland", 4)
    print "| per tick, median of " reps " runs (min–max) | client CPU µs | client wake-ups | display server CPU µs | the server with no client µs | server less idle µs | client + server less idle µs | peak RSS MB | RSS at end MB: anon / file / shared |"
    print "|---|---|---|---|---|---|---|---|---|"
    printf "| X11 (Xvfb) | %s | %s | %s | %s | %.0f | %.0f | %.1f | %.1f / %.1f / %.1f |\n", show("x11", 2, "%.0f"), show("x11", 5, "%.2f"), show("x11", 3, "%.0f"), show("wayland", 4, "%.0f"), x_server - xvfb_idle, x_client + x_server - xvfb_idle, stat("x11", 6) / 1024, stat("x11", 7) / 1024, stat("x11", 8) / 1024, stat("x11", 9) / 1024
    printf "| Wayland (sway, headless, pixman) | %s | %s | %s | %s | %.0f | %.0f | %.1f | %.1f / %.1f / %.1f |\n", show("wayland", 2, "%.0f"), show("wayland", 5, "%.2f"), show("wayland", 3, "%.0f"), show("x11", 4, "%.0f"), w_server - sway_idle, w_client + w_server - sway_idle, stat("wayland", 6) / 1024, stat("wayland", 7) / 1024, stat("wayland", 8) / 1024, stat("wayland", 9) / 1024
    printf "\nWayland / X11, client CPU a tick: %.2f; client + server less idle: %.2f; peak RSS: %.2f\n", w_client / x_client, (w_client + w_server - sway_idle) / (x_client + x_server - xvfb_idle), stat("wayland", 6) / stat("x11", 6)
  }' "$runs"
