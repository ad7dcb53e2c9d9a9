#!/usr/bin/env bash
# aokiri beside its peers on one Xvfb of 1024 x 768, one after another, a
# minute each at their defaults: the native saver full screen (X11 backend),
# the Windows build under Wine, and the X screen savers slidescreen,
# popsquares and ripples (Debian's xscreensaver-data, run with -root).
# For each: the client's CPU seconds (utime + stime of /proc/PID/stat at
# the end, with its waited-for children; under Wine plus the wineserver's
# CPU over the same minute), the X server's CPU over the minute (Xvfb's
# /proc stat before and after), the client's peak resident memory (VmHWM),
# and what the X server holds for it (X-Resource: pixmap bytes and
# resources of the client connections of its process, aokiri_xres_probe).
#   bench/compare.sh [SECONDS]
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"
cd "$AOKIRI_ROOT"
seconds="${1:-60}"
hacks=/usr/libexec/xscreensaver
probe=build/native/bench/aokiri_xres_probe
[ -x "$hacks/ripples" ] || as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq xscreensaver-data >/dev/null
[ -x "$probe" ] && [ -x build/native/aokiri ] || configure_and_build native
[ -f build/win64/aokiri.scr ] || configure_and_build win64 aokiri
hz="$(getconf CLK_TCK)"
config="$(mktemp -d)"  # no settings file: the defaults
results="$(mktemp)"
trap 'rm -rf "$config" "$results"; stop_wine; stop_virtual_display' EXIT

# utime + stime + cutime + cstime, in seconds (fields after the command's ')').
cpu_of() {
  [ -r "/proc/$1/stat" ] || { echo 0; return; }
  sed 's/.*) //' "/proc/$1/stat" | awk -v hz="$hz" '{ printf "%.3f", ($12 + $13 + $14 + $15) / hz }'
}
peak_kb_of() { awk '/^VmHWM/ { print $2 }' "/proc/$1/status"; }
minus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a - b }'; }

# The wineserver of a prefix works in a folder named server-DEV-INODE of it.
wineserver_of() {
  local suffix pid
  suffix="/server-$(stat -c '%D' "$1")-$(printf '%x' "$(stat -c '%i' "$1")")"
  for pid in $(pidof wineserver64 wineserver 2>/dev/null || true); do
    [[ "$(readlink "/proc/$pid/cwd" 2>/dev/null)" == *"$suffix" ]] && { echo "$pid"; return; }
  done
}

# measure NAME COMMAND...: runs COMMAND for $seconds and appends a result line.
measure() {
  local name="$1"; shift
  local server_before wine_before=0 wine_after=0 pid client peak xres server extra=0 wpid=""
  [ -n "${WINEPREFIX:-}" ] && [[ "$name" == *Wine* ]] && wpid="$(wineserver_of "$WINEPREFIX")"
  server_before="$(cpu_of "$AOKIRI_XVFB_PID")"
  [ -n "$wpid" ] && wine_before="$(cpu_of "$wpid")"
  "$@" >/dev/null 2>&1 &
  pid=$!
  sleep "$seconds"
  if ! kill -0 "$pid" 2>/dev/null; then echo "$name ended before its minute was over" >&2; return 1; fi
  client="$(cpu_of "$pid")"
  peak="$(peak_kb_of "$pid")"
  xres="$("$probe" "$pid" || true)"
  [ -n "$wpid" ] && wine_after="$(cpu_of "$wpid")" && extra="$(minus "$wine_after" "$wine_before")"
  server="$(minus "$(cpu_of "$AOKIRI_XVFB_PID")" "$server_before")"
  kill "$pid"; wait "$pid" 2>/dev/null || true
  sleep 1
  # name|client|wineserver|server|peak kB|pixmap bytes|resources
  echo "$name|$client|$extra|$server|$peak|$(sed 's/.*pixmap_bytes=\([0-9]*\).*/\1/' <<<"$xres")|$(sed 's/.*resources=\([0-9]*\).*/\1/' <<<"$xres")" >>"$results"
  echo "measured $name ($xres)" >&2
}

start_virtual_display 1024x768x24
echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), ${seconds} s each" >&2

measure "aokiri (native, X11)" env AOKIRI_VIDEO=x11 AOKIRI_CONFIG_DIR="$config" build/native/aokiri /s
start_wine "$AOKIRI_ROOT/build/bench/wineprefix" >/dev/null 2>&1 || true
measure "aokiri.scr under Wine" wine build/win64/aokiri.scr /s
stop_wine
for hack in slidescreen popsquares ripples; do
  measure "$hack" "$hacks/$hack" -root
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)" >&2

# The table, and aokiri's ratios to each peer.
awk -F'|' -v seconds="$seconds" '
  { name[NR] = $1; client[NR] = $2 + $3; wine[NR] = $3; server[NR] = $4; cpu[NR] = $2 + $3 + $4
    peak[NR] = $5 / 1024; pix[NR] = $6 / 1048576; res[NR] = $7 }
  END {
    printf "| %s s at defaults | client CPU s | X server CPU s | client + server CPU s | peak RSS MB | X server pixmaps MB (resources) | aokiri CPU / this | aokiri RSS / this |\n", seconds
    printf "|---|---|---|---|---|---|---|---|\n"
    lightest = 0; smallest = 0
    # The peers are the X screen savers; the Wine row is aokiri itself.
    for (i = 3; i <= NR; ++i) {
      if (!lightest || cpu[i] < cpu[lightest]) lightest = i
      if (!smallest || peak[i] < peak[smallest]) smallest = i
    }
    for (i = 1; i <= NR; ++i) {
      c = sprintf("%.2f", client[i]); if (wine[i] > 0) c = c sprintf(" (of which wineserver %.2f)", wine[i])
      rc = i == 1 ? "" : sprintf("%.2f", cpu[i] > 0 ? cpu[1] / cpu[i] : 0)
      rm = i == 1 ? "" : sprintf("%.2f", peak[1] / peak[i])
      printf "| %s | %s | %.2f | %.2f | %.1f | %.2f (%d) | %s | %s |\n", name[i], c, server[i], cpu[i], peak[i], pix[i], res[i], rc, rm
    }
    printf "\nlightest peer: %s, %.2f s; aokiri %.2f s = %.2f of it (goal: below 0.25): %s\n", name[lightest], cpu[lightest], cpu[1], cpu[1] / cpu[lightest], cpu[1] < cpu[lightest] / 4 ? "met" : "MISSED"
    printf "smallest peer: %s, %.1f MB; aokiri %.1f MB = %.2f of it (goal: below 1): %s\n", name[smallest], peak[smallest], peak[1], peak[1] / peak[smallest], peak[1] < peak[smallest] ? "met" : "MISSED"
  }' "$results"
