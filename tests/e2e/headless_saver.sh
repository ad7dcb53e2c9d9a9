#!/usr/bin/env bash
# The native saver on the headless backend, end to end: exit codes of the
# command tails, and the saved screens of a run of /s against the frames
# the build made.
#   headless_saver.sh AOKIRI RESOURCES_DIR
set -uo pipefail
saver="$1" frames="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

source "$(dirname "$0")/common.sh"

# run NAME SCREEN TICKS SETTINGS TAIL...: runs the saver, keeps its exit
# code in $work/NAME/code and its screens in $work/NAME/ticks.
run() {
  local name="$1" screen="$2" ticks="$3" settings="$4" dir="$work/$1"
  shift 4
  # The saver makes the pictures' folder itself.
  mkdir -p "$dir/config"
  [ -n "$settings" ] && printf '%b' "$settings" >"$dir/config/Wf_Aokiri.ini"
  AOKIRI_VIDEO=headless AOKIRI_SCREEN="$screen" AOKIRI_TICKS="$ticks" AOKIRI_DUMP="$dir/ticks" \
    AOKIRI_CONFIG_DIR="$dir/config" timeout 60 "$saver" "$@" >"$dir/output" 2>&1
  echo $? >"$dir/code"
}

expect_code() {
  local got; got=$(cat "$work/$1/code")
  [ "$got" = "$2" ] && pass "$1 exits with $2" || fail "$1 exits with $got, expected $2"
}

# Command tails that name no usable mode end with -1, which arrives as 255,
# and say why in one line.
for tail in /x /1 /p "/p 0" "/p:5" "/p 4294967295" "/a 5" -bogus "-window-id 12345" "-speed warp"; do
  name="tail-${tail//[^a-z0-9]/_}"
  run "$name" 1024x768 0 "" $tail
  expect_code "$name" 255
  lines=$(wc -l <"$work/$name/output")
  [ "$lines" = 1 ] && grep -q '^aokiri: ' "$work/$name/output" && pass "$name says why: $(cat "$work/$name/output")" ||
    fail "$name: $lines lines, not one saying why: $(cat "$work/$name/output")"
done

# What a person types first: the usage and the version, on standard output.
for question in --help -h --version; do
  run "question$question" 1024x768 0 "" "$question"
  expect_code "question$question" 0
done
grep -q '^usage: aokiri' "$work/question--help/output" && pass "--help prints the usage" || fail "--help: $(cat "$work/question--help/output")"
cmp -s "$work/question--help/output" "$work/question-h/output" && pass "-h prints the same" || fail "-h differs from --help"
grep -qx 'aokiri [0-9]*\.[0-9]*\.[0-9]*' "$work/question--version/output" && pass "--version: $(cat "$work/question--version/output")" ||
  fail "--version: $(cat "$work/question--version/output")"

# Thirty ticks, then a key: the saver ends by its own rules, each tick on
# a picture; the frames take turns at (272, 64) and the rest stays black.
run centre 1024x768 30 "" /s
expect_code centre 0
count=$(ls "$work/centre/ticks" | wc -l)
[ "$count" = 30 ] && pass "30 ticks, 30 pictures" || fail "$count pictures after 30 ticks"
shots=("$work"/centre/ticks/tick-*.png)
for tick in 1 2 3 30; do
  expect_exact_frame "${shots[$((tick - 1))]}" "$frames/BITMAP0$(((tick - 1) % 3)).bmp" 272 64
done
first="${shots[0]}"
expect_black_around "$first" 272 64

# A pattern outside the seven pins the frame to the corner; the near view.
run pinned 1024x768 3 "[MOVING_SECTION]\nMOVING=7\n" /s
expect_code pinned 0
expect_exact_frame "$work/pinned/ticks/tick-00001.png" "$frames/BITMAP00.bmp" 0 0
run near 1024x768 3 "[DISTANCE_SECTION]\nDISTANCE=0\n" /s
expect_exact_frame "$work/near/ticks/tick-00002.png" "$frames/BITMAP04.bmp" 272 64

# On 800 x 600 the bottom edge lies within the frame: it is stretched over
# the whole screen, so no corner stays black.
run stretched 800x600 2 "" /s
expect_code stretched 0
expect_frame "$work/stretched/ticks/tick-00001.png" "stretched frame" 0 0 800 600
expect_averaged_frame "$work/stretched/ticks/tick-00001.png" 800x600+0+0 "$frames/BITMAP00.bmp"

# The preview's size: both views shrunk by averaging, not into speckles.
run preview-far 152x112 1 "" /s
expect_averaged_frame "$work/preview-far/ticks/tick-00001.png" 152x112+0+0 "$frames/BITMAP00.bmp"
run preview-near 152x112 1 "[DISTANCE_SECTION]\nDISTANCE=0\n" /s
expect_averaged_frame "$work/preview-near/ticks/tick-00001.png" 152x112+0+0 "$frames/BITMAP03.bmp"

# Several monitors, the first primary: each shows the first frame by the
# rule on its own (centred, or stretched where it is less than the frame's
# height), on the same tick, and the screen between them stays black. The
# picture is the whole virtual screen, from its top-left corner.
run two-monitors "1024x768,800x600+1024+0" 1 "" /s
shot="$work/two-monitors/ticks/tick-00001.png"
expect_exact_frame "$shot" "$frames/BITMAP00.bmp" 272 64
expect_averaged_frame "$shot" 800x600+1024+0 "$frames/BITMAP00.bmp"
expect_black_around "$shot" 272 64
expect_black "$shot" 800x168+1024+600 "below the smaller monitor"
# A third, larger one left of the primary: the virtual screen starts at
# x = -1280, so the primary's frame stands 1280 pixels in.
run three-monitors "1024x768,800x600+1024+0,1280x1024+-1280+0" 1 "" /s
shot="$work/three-monitors/ticks/tick-00001.png"
expect_exact_frame "$shot" "$frames/BITMAP00.bmp" $((1280 + 272)) 64
expect_exact_frame "$shot" "$frames/BITMAP00.bmp" 400 192
expect_averaged_frame "$shot" 800x600+$((1280 + 1024))+0 "$frames/BITMAP00.bmp"
expect_black "$shot" 1024x256+1280+768 "below the primary"
expect_black "$shot" 800x424+2304+600 "below the smaller monitor"
expect_black "$shot" 400x1024+0+0 "left of the largest monitor's frame"

# The program's own path changes nothing: folders and names with blanks,
# quotes, Japanese whose UTF-8 bytes read as Shift JIS lead bytes, and bytes
# that are no UTF-8. /s runs its two ticks, /x ends with -1.
for path in "with blank/aokiri" 'with"quote/aokiri' "滝/滝" "滝 の 音/滝 滝" $'\xff\x81/\xe6\xbb'; do
  mkdir -p "$work/names/$(dirname "$path")"
  ln -s "$(realpath "$saver")" "$work/names/$path"
  name="named-$(printf '%s' "$path" | od -An -tx1 | tr -d ' \n')"
  saver="$work/names/$path" run "$name" 1024x768 2 "" /s
  expect_code "$name" 0
  [ "$(ls "$work/$name/ticks" 2>/dev/null | wc -l)" = 2 ] && pass "$(printf '%q' "$path") /s: 2 ticks" ||
    fail "$(printf '%q' "$path") /s: not 2 pictures"
  saver="$work/names/$path" run "$name-x" 1024x768 0 "" /x
  expect_code "$name-x" 255
done

# Without a display, and without AOKIRI_VIDEO naming the headless backend,
# nobody would see the saver or its preview: they end at once with 2 and
# say why.
no_server=":$(free_display 9999)"
for tail in /s "/p 1234"; do
  code=0
  env -u AOKIRI_VIDEO -u WAYLAND_DISPLAY DISPLAY="$no_server" AOKIRI_CONFIG_DIR="$work/config" timeout 20 "$saver" $tail \
    >"$work/no-display.out" 2>&1 || code=$?
  [ "$code" = 2 ] && pass "no display, $tail: exit code 2" || fail "no display, $tail: exit code $code"
  grep -q "no display could be opened" "$work/no-display.out" && pass "no display, $tail: says so" ||
    fail "no display, $tail: said '$(cat "$work/no-display.out")'"
done

# A Wayland display that does not answer is no display either; and /p, as
# -root and -window-id, names an X window, which a Wayland session without
# an X display has nowhere: that tail is unusable, and ends with -1.
for case in "/s|2|no display could be opened" "/p 1234|255|name X windows"; do
  IFS='|' read -r tail expected said <<<"$case"
  code=0
  # shellcheck disable=SC2086  # the tail's words
  env -u AOKIRI_VIDEO -u DISPLAY WAYLAND_DISPLAY=aokiri-none AOKIRI_CONFIG_DIR="$work/config" timeout 20 "$saver" \
    $tail >"$work/wayland-only.out" 2>&1 || code=$?
  [ "$code" = "$expected" ] && pass "Wayland without a compositor, $tail: exit code $expected" ||
    fail "Wayland without a compositor, $tail: exit code $code"
  grep -q "$said" "$work/wayland-only.out" && pass "Wayland without a compositor, $tail: says so" ||
    fail "Wayland without a compositor, $tail: said '$(cat "$work/wayland-only.out")'"
done

# Named, without AOKIRI_TICKS, it runs on the real clock: a tick every
# 400 ms, not a core's worth of ticks. A value of AOKIRI_TICKS that is no
# number is said and taken as none.
for ticks in "" abc; do
  dir="$work/real-clock-${ticks:-unset}"
  mkdir -p "$dir"
  if [ -n "$ticks" ]; then given=(AOKIRI_TICKS="$ticks"); else given=(-u AOKIRI_TICKS); fi
  start=$(date +%s%N)
  env "${given[@]}" AOKIRI_VIDEO=headless \
    AOKIRI_DUMP="$dir/ticks" AOKIRI_CONFIG_DIR="$dir" timeout 2 "$saver" /s >"$dir/output" 2>&1
  elapsed_ms=$((($(date +%s%N) - start) / 1000000))
  pictures=$(ls "$dir/ticks" 2>/dev/null | wc -l)
  limit=$((elapsed_ms / 400 + 1))
  [ "$pictures" -ge 1 ] && [ "$pictures" -le "$limit" ] &&
    pass "real clock (AOKIRI_TICKS ${ticks:-unset}): $pictures ticks in $elapsed_ms ms" ||
    fail "real clock (AOKIRI_TICKS ${ticks:-unset}): $pictures ticks in $elapsed_ms ms"
done
grep -q "AOKIRI_TICKS=abc" "$work/real-clock-abc/output" && pass "AOKIRI_TICKS=abc is said" ||
  fail "AOKIRI_TICKS=abc: said '$(cat "$work/real-clock-abc/output")'"

echo "$failures checks failed"
[ "$failures" -eq 0 ]
