#!/usr/bin/env bash
# The README's gallery, made from the native saver on the headless backend:
# each motion pattern on a 1024 x 768 screen, the near view, and the
# preview's size, as animated GIFs at a quarter of the size. Every saved
# screen (AOKIRI_DUMP) is one animation tick; the GIFs keep every fourth
# and play at 16 times the saver's pace, so that a pattern's whole path fits.
#   scripts/make-gallery.sh BUILD_DIR DEST
set -euo pipefail
build="$1" dest="$2"
saver="$build/aokiri"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$dest"

# run NAME SCREEN TICKS SETTINGS: the saver's screens after each tick.
run() {
  local name="$1" screen="$2" ticks="$3" settings="$4" dir="$work/$1"
  mkdir -p "$dir/config" "$dir/ticks"
  printf '%b' "$settings" >"$dir/config/Wf_Aokiri.ini"
  AOKIRI_VIDEO=headless AOKIRI_SCREEN="$screen" AOKIRI_TICKS="$ticks" AOKIRI_DUMP="$dir/ticks" \
    AOKIRI_CONFIG_DIR="$dir/config" "$saver" /s
}

# animate NAME SCALE: every fourth screen of the run, scaled, 100 ms apart.
animate() {
  local name="$1" scale="$2"
  mapfile -t shots < <(ls "$work/$name/ticks"/tick-*.png | awk 'NR % 4 == 1')
  convert -delay 10 -loop 0 "${shots[@]}" -resize "$scale" -layers Optimize "$dest/$name.gif"
}

fast_far() { echo "[SPEED_SECTION]\nSPEED=4\n[MOVING_SECTION]\nMOVING=$1\n"; }

# Ticks enough for one whole path at 4 pixels a tick on 1024 x 768.
patterns=("0 12" "1 272" "2 272" "3 272" "4 64" "5 336" "6 336")
for pattern in "${patterns[@]}"; do
  set -- $pattern
  run "moving-$1" 1024x768 "$2" "$(fast_far "$1")"
  animate "moving-$1" 25%
done
run near-view 1024x768 12 "[DISTANCE_SECTION]\nDISTANCE=0\n"
animate near-view 25%
run preview-size 152x112 12 ""
animate preview-size 100%
echo "gallery written to $dest"
