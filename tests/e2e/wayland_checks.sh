# What the Wayland end-to-end scripts (wayland.sh, gnome.sh, kde.sh) check of
# the saver in a session of their own. Sourced after common.sh; the script sets
# saver, far_frames, work, kept, saver_pid, saver_log and CLOSE_SECONDS; for
# expect_running, frame_shooter (a command that, given a file, writes the
# first output's picture to it as PNG); for end_by_key, defines press_key.

# cleanup: on the script's exit, after a failure, shows the saver's output,
# the end of the session's logs and where the screenshots are kept.
cleanup() {
  [ -n "$saver_pid" ] && kill "$saver_pid" 2>/dev/null
  if [ "$failures" -gt 0 ]; then
    [ -f "$saver_log" ] && { echo "the saver's output, its end:"; tail -n 100 "$saver_log"; }
    [ -n "$session_dir" ] && for log in "$session_dir".*.log; do
      [ -f "$log" ] && { echo "$(basename "$log"), its end:"; tail -n 15 "$log"; }
    done
    if compgen -G "$work/*.png" >/dev/null; then
      rm -rf "$kept" && mkdir -p "$kept" && cp "$work"/*.png "$kept" && echo "the screenshots are in $kept"
    fi
  fi
  stop_session
  rm -rf "$work"
}
# The backends a build has, as it lists them when asked for one it lacks.
saver_has_wayland() {
  local listing
  listing=$(AOKIRI_VIDEO=no-such-backend "$saver" /s 2>&1)
  grep -q 'this build has:.* wayland' <<<"$listing"
}

finish() {
  echo "$failures failed"
  [ "$failures" -eq 0 ]
  exit
}

# bare SHOT WHAT [CROP]: the shot (or CROP of it) shows the background
# alone, but for the pointer's image (at most 64 x 64, at an output scale
# of 2), which sway and weston draw over the background, and the saver
# hides; as $bare_report when not.
bare() {
  local box
  [ "$(background_pixels "$1" "${3:-}")" = "$(convert "$1" ${3:+-crop "$3"} -format '%[fx:w*h]' info:)" ] && return 0
  # Other colours white, the background black, in a black border: the box
  # of what is white.
  box=$(convert "$1" ${3:+-crop "$3" +repage} -fill white +opaque "$AOKIRI_BACKGROUND" -fill black -opaque "$AOKIRI_BACKGROUND" \
        -bordercolor black -border 1 -format '%@' info:)
  [[ "$box" =~ ^([0-9]+)x([0-9]+)\+ ]] && [ "${BASH_REMATCH[1]}" -le 64 ] && [ "${BASH_REMATCH[2]}" -le 64 ] && return 0
  bare_report="$2 shows more than the background and the pointer: other colours over $box"
  return 1
}

# expect_close WHAT: the saver ends with exit code 0 within CLOSE_SECONDS.
expect_close() {
  local code
  wait_for_exit "$saver_pid" "$CLOSE_SECONDS"
  code=$?
  saver_pid=
  [ "$code" = 0 ] && pass "$1: exit code 0" || fail "$1: exit code $code (124: still running after $CLOSE_SECONDS s)"
}

# expect_frame_alone SHOT WIDTHxHEIGHT X Y: a far frame stands unscaled at
# (X, Y) of an output that size, black around it.
expect_frame_alone() {
  local shot="$1" x="$3" y="$4"
  expect_covered "$shot" "the output"
  expect_one_of_frames "$shot" "$x" "$y" "${far_frames[@]}"
  expect_black_around "$shot" "$x" "$y" "the frame" "$2+0+0"
}

# What one output shows: 1024 x 768, the frame at its centre; 800 x 600,
# less than 640 high, the frame averaged over all of it; 640 x 700, the
# frame at its centre.
centred_on_1024x768() { expect_frame_alone "$1" 1024x768 272 64; }
stretched_on_800x600() {
  expect_covered "$1" "the output"
  expect_frame "$1" "the frame" 0 0 800 600
  expect_averaged_frame "$1" 800x600+0+0 "${far_frames[@]}"
}
centred_on_640x700() { expect_frame_alone "$1" 640x700 80 30; }
shows_picture_on_1024x768() { expect_covered "$1" "the output"; expect_picture "$1" 1024x768+0+0 "the output"; }
centred_on_1200x900() { expect_frame_alone "$1" 1200x900 360 130; }

# expect_running WHAT: after WHAT the saver still draws: two more ticks of
# the frame at the centre of the first output.
expect_running() {
  picture_changes_of "$saver_pid" 2 480x640+272+64 "${frame_shooter[@]}" /dev/stdout &&
    pass "$1: two more frames, still running" ||
    { running && fail "$1: the frames stopped" || saver_ended "after $1"; }
}

end_by_key() {
  if running; then press_key; expect_close "${1:-a key}"; else saver_ended "before the key"; fi
}

# expect_second_start_defers: with a saver running, a second /s ends at
# once with 0, and the first draws on.
expect_second_start_defers() {
  local code=0 started
  started=$(date +%s%N)
  timeout 10 "${session[@]}" AOKIRI_VIDEO=wayland AOKIRI_CONFIG_DIR="$AOKIRI_CONFIG_DIR" "$session_saver" /s \
    >>"$saver_log" 2>&1 || code=$?
  [ "$code" = 0 ] && pass "a second /s ends with 0 after $((($(date +%s%N) - started) / 1000000)) ms" ||
    fail "a second /s: exit code $code (124: still running after 10 s)"
  running && pass "the first saver runs on" || saver_ended "after the second /s"
  expect_running "the second /s"
}

# pointer_close_rule SCENARIO CLICK MOVE: with the saver drawing, the input
# of one pointer rule through the desk's CLICK and MOVE DX DY commands: a
# click and a 5-pixel move (3, -2) end it; a move by (2, 2) and back to 2
# from where it started does not, and a key then does.
pointer_close_rule() {
  local click="$2" move="$3"
  case "$1" in
    click) $click; expect_close "a click" ;;
    travel4)
      $move 2 2
      expect_running "a move by (2, 2)"
      $move -2 0
      expect_running "a move back to (0, 2) from the start"
      end_by_key "a key after the moves" ;;
    travel5) $move 3 -2; expect_close "a move by (3, -2)" ;;
  esac
}
