#!/usr/bin/env bash
# aokiri beside its peers on one Xvfb of 1024 x 768, one after another, a
# minute each at their defaults: the native saver full screen (X11 backend),
# the native saver on its Wayland backend under sway (headless, one output
# of 1024 x 768), the Windows build under Wine, and the X screen savers
# slidescreen, popsquares and ripples (Debian's xscreensaver-data, run with
# -root).
# For each: the client's CPU seconds (utime + stime of /proc/PID/stat at
# the end, with its waited-for children; under Wine plus the wineserver's
# CPU over the same minute), the display server's CPU over the minute
# (Xvfb's, or sway's, /proc stat before and after), the client's peak
# resident memory (VmHWM) and its resident memory at the end split into
# anonymous, file-backed and shared (RssAnon, RssFile, RssShmem: a Wayland
# client's frames are its own shared memory, an X client's are the X
# server's), and what the X server holds for it (X-Resource: pixmap bytes
# and resources of the client connections of its process, aokiri_xres_probe).
# sway wakes for its output's frames even with no client (about 60 times a
# second on its headless backend), so it is also measured alone
# for the same time, and Xvfb's CPU over those two minutes, with no client
# of its own, is its idle share. The Wayland row is left out, saying why,
# where sway cannot start.
#   bench/compare.sh [SECONDS]
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"
source "$(dirname "$0")/sway_session.sh"
cd "$AOKIRI_ROOT"
seconds="${1:-60}"
hacks=/usr/libexec/xscreensaver
probe=build/native/bench/aokiri_xres_probe
[ -x "$hacks/ripples" ] || as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq xscreensaver-data >/dev/null
[ -x "$probe" ] && [ -x build/native/aokiri ] || configure_and_build native
[ -f build/win64/aokiri.scr ] || configure_and_build win64 aokiri
hz="$(getconf CLK_TCK)"
config="$(mktemp -d)"  # no settings file: the defaults
chmod 755 "$config"    # the Wayland client runs as nobody
results="$(mktemp)"
trap 'rm -rf "$config" "$results"; stop_wine; stop_bench_sway; stop_virtual_display' EXIT

# utime + stime + cutime + cstime, in seconds (fields after the command's ')').
cpu_of() {
  [ -r "/proc/$1/stat" ] || { echo 0; return; }
  sed 's/.*) //' "/proc/$1/stat" | awk -v hz="$hz" '{ printf "%.3f", ($12 + $13 + $14 + $15) / hz }'
}
peak_kb_of() { awk '/^VmHWM/ { print $2 }' "/proc/$1/status"; }
# RssAnon|RssFile|RssShmem in kB.
split_kb_of() { awk '/^RssAnon/ { a = $2 } /^RssFile/ { f = $2 } /^RssShmem/ { s = $2 } END { print a "|" f "|" s }' "/proc/$1/status"; }
minus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a - b }'; }

# The wineserver of a prefix works in a folder named server-DEV-INODE of it.
wineserver_of() {
  local suffix pid
  suffix="/server-$(stat -c '%D' "$1")-$(printf '%x' "$(stat -c '%i' "$1")")"
  for pid in $(pidof wineserver64 wineserver 2>/dev/null || true); do
    [[ "$(readlink "/proc/$pid/cwd" 2>/dev/null)" == *"$suffix" ]] && { echo "$pid"; return; }
  done
}

# measure NAME KIND COMMAND...: runs COMMAND for $seconds and appends a
# result line. KIND: self (aokiri), peer (an X screen saver) or wayland
# (aokiri under sway: sway is the display server, X-Resource has nothing).
measure() {
  local name="$1" kind="$2"; shift 2
  local server_pid="$AOKIRI_XVFB_PID" server_before wine_before=0 wine_after=0 pid client peak split
  local xres="" pixmaps="" resources="" server extra=0 wpid="" note
  [ "$kind" = wayland ] && server_pid="$BENCH_SWAY_PID"
  [ -n "${WINEPREFIX:-}" ] && [[ "$name" == *Wine* ]] && wpid="$(wineserver_of "$WINEPREFIX")"
  server_before="$(cpu_of "$server_pid")"
  [ -n "$wpid" ] && wine_before="$(cpu_of "$wpid")"
  "$@" >/dev/null 2>&1 &
  pid=$!
  sleep "$seconds"
  if ! kill -0 "$pid" 2>/dev/null; then echo "$name ended before its minute was over" >&2; return 1; fi
  client="$(cpu_of "$pid")"
  peak="$(peak_kb_of "$pid")"
  split="$(split_kb_of "$pid")"
  if [ "$kind" = wayland ]; then
    note="sway: $(split_kb_of "$server_pid" | awk -F'|' '{ printf "RssAnon %d kB, RssFile %d kB, RssShmem %d kB", $1, $2, $3 }') with it"
  else
    xres="$("$probe" "$pid" || true)"
    pixmaps="$(sed 's/.*pixmap_bytes=\([0-9]*\).*/\1/' <<<"$xres")"
    resources="$(sed 's/.*resources=\([0-9]*\).*/\1/' <<<"$xres")"
    note="$xres"
  fi
  [ -n "$wpid" ] && wine_after="$(cpu_of "$wpid")" && extra="$(minus "$wine_after" "$wine_before")"
  server="$(minus "$(cpu_of "$server_pid")" "$server_before")"
  kill "$pid"; wait "$pid" 2>/dev/null || true
  sleep 1
  # name|client|wineserver|server|peak kB|pixmap bytes|resources|anon kB|file kB|shmem kB|kind
  echo "$name|$client|$extra|$server|$peak|$pixmaps|$resources|$split|$kind" >>"$results"
  echo "measured $name ($note)" >&2
}

# idle NAME PID: the CPU of a display server with no client of this
# script's over $seconds, as a result line of kind idle.
idle() {
  local before
  before="$(cpu_of "$2")"
  sleep "$seconds"
  echo "$1|||$(minus "$(cpu_of "$2")" "$before")|||||||idle" >>"$results"
  echo "measured $1" >&2
}

# Whether this build has the Wayland backend, as it lists its backends
# when asked for one it lacks.
has_wayland() {
  local listing
  listing="$(AOKIRI_VIDEO=no-such-backend build/native/aokiri /s 2>&1 || true)"
  grep -q 'has:.*wayland' <<<"$listing"
}

start_virtual_display 1024x768x24
echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), ${seconds} s each" >&2

measure "aokiri (native, X11)" self env AOKIRI_VIDEO=x11 AOKIRI_CONFIG_DIR="$config" build/native/aokiri /s
if ! has_wayland; then
  echo "no Wayland row: this build has no Wayland backend" >&2
elif ! start_bench_sway 1024x768; then
  echo "no Wayland row: $BENCH_SWAY_WHY" >&2
else
  xvfb_before="$(cpu_of "$AOKIRI_XVFB_PID")"
  measure "aokiri (native, Wayland: sway)" wayland \
    "${bench_sway_env[@]}" AOKIRI_VIDEO=wayland AOKIRI_CONFIG_DIR="$config" "$AOKIRI_ROOT/build/native/aokiri" /s
  idle "sway alone, no client" "$BENCH_SWAY_PID"
  # Xvfb had no client over those two minutes.
  echo "Xvfb alone, no client ($((2 * seconds)) s)|||$(minus "$(cpu_of "$AOKIRI_XVFB_PID")" "$xvfb_before")|||||||idle" >>"$results"
  stop_bench_sway
fi
start_wine "$AOKIRI_ROOT/build/bench/wineprefix" >/dev/null 2>&1 || true
measure "aokiri.scr under Wine" self wine build/win64/aokiri.scr /s
stop_wine
for hack in slidescreen popsquares ripples; do
  measure "$hack" peer "$hacks/$hack" -root
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)" >&2

# The table, and aokiri's ratios to each peer (the first row is aokiri on X11).
awk -F'|' -v seconds="$seconds" '
  function mb(kb) { return sprintf("%.1f", kb / 1024) }
  { name[NR] = $1; client[NR] = $2 + $3; wine[NR] = $3; server[NR] = $4; cpu[NR] = $2 + $3 + $4
    peak[NR] = $5 / 1024; pix[NR] = $6; res[NR] = $7; anon[NR] = $8; file[NR] = $9; shm[NR] = $10; kind[NR] = $11
    if (kind[NR] == "wayland") wayland = NR
    if ($1 ~ /^sway alone/) swayidle = NR }
  END {
    printf "| %s s at defaults | client CPU s | display server CPU s (Xvfb or sway) | client + server CPU s | peak RSS MB | RSS at end MB: anon / file / shared | X server pixmaps MB (resources) | aokiri CPU / this | aokiri RSS / this |\n", seconds
    printf "|---|---|---|---|---|---|---|---|---|\n"
    lightest = 0; smallest = 0
    # The peers are the X screen savers; the others are aokiri itself.
    for (i = 1; i <= NR; ++i) {
      if (kind[i] != "peer") continue
      if (!lightest || cpu[i] < cpu[lightest]) lightest = i
      if (!smallest || peak[i] < peak[smallest]) smallest = i
    }
    for (i = 1; i <= NR; ++i) {
      if (kind[i] == "idle") {
        printf "| %s | | %.2f | | | | | | |\n", name[i], server[i]
        continue
      }
      c = sprintf("%.2f", client[i]); if (wine[i] > 0) c = c sprintf(" (of which wineserver %.2f)", wine[i])
      rc = i == 1 ? "" : sprintf("%.2f", cpu[i] > 0 ? cpu[1] / cpu[i] : 0)
      rm = i == 1 ? "" : sprintf("%.2f", peak[1] / peak[i])
      x = kind[i] == "wayland" ? "none (Wayland)" : sprintf("%.2f (%d)", pix[i] / 1048576, res[i])
      printf "| %s | %s | %.2f | %.2f | %.1f | %s / %s / %s | %s | %s | %s |\n", name[i], c, server[i], cpu[i], peak[i], mb(anon[i]), mb(file[i]), mb(shm[i]), x, rc, rm
    }
    printf "\nlightest peer: %s, %.2f s; aokiri %.2f s = %.2f of it (goal: below 0.25): %s\n", name[lightest], cpu[lightest], cpu[1], cpu[1] / cpu[lightest], cpu[1] < cpu[lightest] / 4 ? "met" : "MISSED"
    printf "smallest peer: %s, %.1f MB; aokiri %.1f MB = %.2f of it (goal: below 1): %s\n", name[smallest], peak[smallest], peak[1], peak[1] / peak[smallest], peak[1] < peak[smallest] ? "met" : "MISSED"
    if (wayland) {
      added = swayidle ? server[wayland] - server[swayidle] : server[wayland]
      printf "aokiri on Wayland: client %.2f s + sway %.2f s = %.2f s (%.2f of the lightest peer); less sway alone (%.2f s): client + %.2f s = %.2f s (%.2f of it)\n", client[wayland], server[wayland], cpu[wayland], cpu[wayland] / cpu[lightest], server[swayidle], added, client[wayland] + added, (client[wayland] + added) / cpu[lightest]
      printf "aokiri on Wayland: peak RSS %.1f MB = %.2f of the smallest peer (of it %s MB its wl_shm buffers at the end); on X11 %.1f MB\n", peak[wayland], peak[wayland] / peak[smallest], mb(shm[wayland]), peak[1]
    }
  }' "$results"
