#!/usr/bin/env bash
# The README's gallery, made from the native saver on the headless backend:
# each motion pattern on a 1024 x 768 screen, the near view, the preview's
# size, and two monitors of different sizes, as animated GIFs at a fifth of
# the size. Every saved
# screen (AOKIRI_DUMP) is one animation tick; the GIFs keep every eighth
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

# animate NAME SCALE EVERY DELAY: every EVERY-th screen of the run, scaled,
# DELAY hundredths of a second apart (the saver's own pace is 40).
animate() {
  local name="$1" scale="$2" every="$3" delay="$4"
  mapfile -t shots < <(ls "$work/$name/ticks"/tick-*.png | awk -v every="$every" 'NR % every == 1 % every')
  # Each screen is scaled as it is read: a whole run of large screens at
  # once would not fit ImageMagick's cache.
  convert -delay "$delay" -loop 0 "${shots[@]/%/[$scale]}" -fuzz 2% -layers Optimize "$dest/$name.gif"
}

fast_far() { echo "[SPEED_SECTION]\nSPEED=4\n[MOVING_SECTION]\nMOVING=$1\n"; }

# Ticks enough for one whole path at 4 pixels a tick on 1024 x 768; the
# still one shows its three frames at the saver's own pace.
run moving-0 1024x768 3 "$(fast_far 0)"
animate moving-0 20% 1 40
patterns=("1 272" "2 272" "3 272" "4 64" "5 336" "6 336")
for pattern in "${patterns[@]}"; do
  set -- $pattern
  run "moving-$1" 1024x768 "$2" "$(fast_far "$1")"
  animate "moving-$1" 20% 8 20
done
run near-view-screen 1024x768 3 "[DISTANCE_SECTION]\nDISTANCE=0\n"
animate near-view-screen 20% 1 40
run preview-size 152x112 3 ""
animate preview-size 100% 1 40
# Each monitor a screen of its own: centred on a 1920 x 1080 monitor,
# stretched over a 1024 x 600 one beside it, black where neither is.
run two-monitors 1920x1080,1024x600+1920+240 3 ""
animate two-monitors 20% 1 40
echo "gallery written to $dest"
