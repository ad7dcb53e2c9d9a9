# What the scenarios of the saver under Wayland compositors share, whatever
# the compositor: the end of a run, the saver's frame on an output, its end
# and its going on. Sourced after the compositor's session file, by a
# script that sets:
#   saver, work, kept       the saver under test, the work folder, and
#                           where the screenshots are kept when a check fails
#   saver_pid, saver_log    the saver the script started, and its output
#   far_frames              the three far frames (BITMAP00 to 02)
#   frame_shooter           a command that, given a file, writes the first
#                           output's picture to it as PNG
#   session_saver           the saver's copy in the session
# and defines press_key, a key for the saver.

cleanup() {
  [ -n "$saver_pid" ] && kill "$saver_pid" 2>/dev/null
  if [ "$failures" -gt 0 ]; then
    [ -f "$saver_log" ] && { echo "the saver's output:"; cat "$saver_log"; }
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

# expect_close WHAT: the saver ends with exit code 0 within CLOSE_SECONDS.
expect_close() {
  local code
  wait_for_exit "$saver_pid" "$CLOSE_SECONDS"
  code=$?
  saver_pid=
  [ "$code" = 0 ] && pass "$1: exit code 0" || fail "$1: exit code $code (124: still running after $CLOSE_SECONDS s)"
}

end_by_key() {
  if running; then press_key; expect_close "${1:-a key}"; else saver_ended "before the key"; fi
}

# expect_frame_alone SHOT WIDTHxHEIGHT X Y: a far frame stands unscaled at
# (X, Y) of an output that size, black around it.
expect_frame_alone() {
  local shot="$1" x="$3" y="$4"
  expect_covered "$shot" "the output"
  expect_one_of_frames "$shot" "$x" "$y" "${far_frames[@]}"
  expect_black_around "$shot" "$x" "$y" "the frame" "$2+0+0"
}

# An output of 1024 x 768 shows the frame at its centre.
centred_on_1024x768() { expect_frame_alone "$1" 1024x768 272 64; }

# expect_running WHAT: after WHAT the saver still draws: two more ticks of
# the frame on the first output.
expect_running() {
  picture_changes_of "$saver_pid" 2 480x640+272+64 "${frame_shooter[@]}" /dev/stdout &&
    pass "$1: two more frames, still running" ||
    { running && fail "$1: the frames stopped" || saver_ended "after $1"; }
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
