#!/usr/bin/env bash
# Start to first frame: from just before the saver's process starts until
# the first frame shows at the centre of the screen, natively (X11 backend)
# and under Wine (the 64-bit .scr), five runs each, on an Xvfb of its own
# (1024 x 768, black root). Prints min/median/max in milliseconds.
#   bench/first_frame.sh [RUNS]
# Expects build/native (with the benchmarks) and build/win64 to be built.
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"
runs="${1:-5}"
native="$AOKIRI_ROOT/build/native"
probe="$native/bench/aokiri_first_frame_probe"
scr="$AOKIRI_ROOT/build/win64/aokiri.scr"
work="$AOKIRI_ROOT/build/bench"
mkdir -p "$work"

# The colour at the screen's centre in the first frame, from one headless
# tick of the same saver at the same settings (the defaults).
config="$(mktemp -d)"
dump="$(mktemp -d)"
trap 'rm -rf "$config" "$dump"; stop_wine; stop_virtual_display' EXIT
AOKIRI_VIDEO=headless AOKIRI_TICKS=1 AOKIRI_DUMP="$dump" AOKIRI_CONFIG_DIR="$config" "$native/aokiri" /s
colour="$(convert "$dump/tick-00001.png" -format '%[hex:p{512,384}]' info: | cut -c1-6)"
echo "first frame's centre pixel: #$colour"

# Black root (-br): nothing else on the screen has that colour.
number=$(free_display 90)
start_xvfb "$number" 1024x768x24 -- -br
export DISPLAY=":$number"

summary() {  # NAME TIMES...
  local name="$1"; shift
  printf '%s\n' "$@" | sort -n | awk -v name="$name" '
    { t[NR] = $1 }
    END { printf "%-28s min %7.1f  median %7.1f  max %7.1f ms  (%d runs)\n", name, t[1], t[int((NR + 1) / 2)], t[NR], NR }'
}

measure() {  # NAME COMMAND...
  local name="$1" times=() t; shift
  for _ in $(seq "$runs"); do
    t="$("$probe" 512 384 "$colour" 30 -- "$@")" || { echo "$name: $t" >&2; return 1; }
    times+=("$t")
  done
  echo "$name runs (ms): ${times[*]}"
  summary "$name" "${times[@]}"
}

measure "native (X11 on Xvfb)" env AOKIRI_VIDEO=x11 AOKIRI_CONFIG_DIR="$config" "$native/aokiri" /s

# Under Wine: a prefix of the benchmarks' own, its server started once.
# (its set-up commands may report failures that do not matter here)
start_wine "$work/wineprefix" || true
measure "Wine (aokiri.scr /s)" wine "$scr" /s
