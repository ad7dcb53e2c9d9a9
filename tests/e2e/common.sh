# What the end-to-end scripts share: the platform under test, results,
# checks of screenshots and waiting for a window. Sourced; the script keeps
# its count of failures in $failures.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib.sh"

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
# A failure after which the script can check nothing more.
abort() { fail "$*"; echo "$failures failed"; exit 1; }

# need COMMAND PACKAGE: skips, saying why, without COMMAND.
need() {
  command -v "$1" >/dev/null && return
  echo "SKIP: $1 is not installed (Debian: $2); scripts/test.sh installs it"
  exit "$AOKIRI_SKIPPED"
}

# own_xvfb FROM GEOMETRY: an X server of the script's own on a free display
# above FROM, with DISPLAY pointing at it.
own_xvfb() {
  local log
  log=$(mktemp)
  start_free_xvfb "$1" "$2" 2>"$log" || abort "no X server of its own: $(cat "$log"; rm -f "$log")"
  rm -f "$log"
  export DISPLAY=":$AOKIRI_XVFB_NUMBER"
}

# make_package GENERATOR BUILD_DIR FOLDER FILE_NAME: cpack makes the package
# FILE_NAME from the build's configuration in FOLDER, or the script aborts
# saying why.
make_package() {
  local file="$3/$4"
  cpack -G "$1" --config "$2/CPackConfig.cmake" -B "$3" >"$3.log" 2>&1 || abort "cpack failed: $(tail -n 20 "$3.log")"
  [ -f "$file" ] || abort "cpack made no $4: $(ls "$3")"
  pass "cpack made $4, $(stat -c %s "$file") bytes"
}

# use_platform PLATFORM: the build under test, the first argument of the
# scripts that run on both. wine: the Windows build under Wine, in the
# prefix WINEPREFIX; native: the Linux build on its X11 backend, with the
# settings in $work/config. Either on the X server DISPLAY.
use_platform() {
  platform="$1"
  case "$platform" in
    wine)
      : "${WINEPREFIX:?a Wine prefix is needed}"
      export WINEDEBUG="${WINEDEBUG:--all}"
      loader=("$AOKIRI_WINE") ;;
    native) export AOKIRI_VIDEO=x11 AOKIRI_CONFIG_DIR="$work/config"; mkdir -p "$AOKIRI_CONFIG_DIR"; loader=() ;;
    *) echo "unknown platform '$platform': wine or native" >&2; exit 2 ;;
  esac
  : "${DISPLAY:?an X server is needed: the CTest fixture x11_display starts one}"
}

on_wine() { [ "$platform" = wine ]; }

# The saver's settings file: in the Windows directory, or the Linux
# configuration folder.
settings_path() {
  if on_wine; then echo "$WINEPREFIX/drive_c/windows/Wf_Aokiri.ini"; else echo "$AOKIRI_CONFIG_DIR/Wf_Aokiri.ini"; fi
}

# write_settings TEXT: the settings file holds TEXT, with printf's escapes.
write_settings() { mkdir -p "$(dirname "$(settings_path)")" && printf '%b' "$1" >"$(settings_path)"; }
no_settings() { rm -f "$(settings_path)"; }

# expect_settings NAME SPEED MOVING SOUND DISTANCE: the settings file holds
# these four values, in the order the saver writes them.
expect_settings() {
  local want got
  want=$(printf '[SPEED_SECTION]\nSPEED=%s\n[MOVING_SECTION]\nMOVING=%s\n[SOUND_SECTION]\nSOUND=%s\n[DISTANCE_SECTION]\nDISTANCE=%s' "${@:2}")
  got=$(tr -d '\r' <"$(settings_path)" 2>/dev/null | grep -v '^$')
  [ "$got" = "$want" ] && pass "$1: writes $2, $3, $4, $5" || fail "$1: the file holds '$got'"
}

expect_no_settings() { [ ! -e "$(settings_path)" ] && pass "$1: writes nothing" || fail "$1: wrote a file"; }

expect_code() { [ "$code" = "$2" ] && pass "$1: exit code $2" || fail "$1: exit code $code, expected $2"; }

# The settings dialog (/c) ended by keys, one case a line: its name, the
# keys (X keysym names, as xdotool and wtype -k take them), the exit code,
# and the values then in the settings file (SPEED MOVING SOUND DISTANCE),
# or "none" for no file. The focus starts on OK; Tab goes on to Cancel,
# then to the checked speed; five tabs reach the distance group, where up
# chooses the near view.
DIALOG_KEY_CASES=(
  "enter                    | Return                        | 1 | 2 0 1 1"
  "escape                   | Escape                        | 0 | none"
  "arrow in the speed group | Tab Tab Down Return           | 1 | 1 0 1 1"
  "space on Cancel          | Tab space                     | 0 | none"
  "near view by keys        | Tab Tab Tab Tab Tab Up Return | 1 | 2 0 1 0"
)

# dialog_key_cases OPEN_AND_TYPE: each case of DIALOG_KEY_CASES, its
# dialog opened without a settings file and the keys sent by
# OPEN_AND_TYPE NAME KEY..., which leaves the exit code in $code.
dialog_key_cases() {
  local row name keys want settings
  for row in "${DIALOG_KEY_CASES[@]}"; do
    IFS='|' read -r name keys want settings <<<"$row"
    name=$(xargs <<<"$name") settings=$(xargs <<<"$settings")
    # shellcheck disable=SC2086  # the keys are words
    "$1" "$name" $keys
    expect_code "$name" "$(xargs <<<"$want")"
    # shellcheck disable=SC2086
    if [ "$settings" = none ]; then expect_no_settings "$name"; else expect_settings "$name" $settings; fi
  done
}

# A Unix path as Wine's drive Z: names it.
windows_path() { local p="${1//\//\\}"; echo "Z:$p"; }

# The largest channel value in a region of a screenshot, 0 to 255.
region_max() { convert "$1" -crop "$2" +repage -format '%[fx:int(255*maxima)]' info:; }
# The mean of a region's channel values, 0 to 255.
region_mean() { convert "$1" -crop "$2" +repage -format '%[fx:int(255*mean)]' info:; }

# colour_pixels SHOT COLOUR [CROP]: how many pixels of that colour the
# shot, or that part of it, shows, in digits (without -precision, a million
# or more comes out as 1.04858e+06).
colour_pixels() {
  convert "$1" ${3:+-crop "$3" +repage} -precision 16 -fill black +opaque "$2" -fill white -opaque "$2" \
    -colorspace gray -format '%[fx:int(mean*w*h+0.5)]' info:
}

# background_pixels SHOT [CROP]: how many pixels of the X server's
# background (AOKIRI_BACKGROUND) the shot, or that part of it, shows.
background_pixels() { colour_pixels "$1" "$AOKIRI_BACKGROUND" "${2:-}"; }

# expect_covered SHOT NAME [CROP]: the saver's window leaves none of the
# background showing, on the whole screen or on CROP.
expect_covered() {
  local left; left=$(background_pixels "$1" "${3:-}")
  [ "$left" = 0 ] && pass "$2: the screen${3:+ ($3)} is covered" || fail "$2: $left pixels of the background show${3:+ in $3}"
}

# drawn SHOT PROBE: the whole screen is covered and the saver has drawn at PROBE.
drawn() { [ "$(background_pixels "$1")" = 0 ] && [ "$(region_max "$1" "$2")" -gt 0 ]; }

expect_black() {
  local got; got=$(region_max "$1" "$2")
  [ "$got" = 0 ] && pass "$3 black ($2)" || fail "$3 ($2) not black: max $got"
}

# expect_black_around SHOT X Y [NAME [MONITOR]]: black on each side of the
# 480 x 640 frame at (X, Y), out to the edges of MONITOR (WIDTHxHEIGHT+X+Y;
# the 1024 x 768 screen unless given); a side with no room is left out.
expect_black_around() {
  local shot="$1" x="$2" y="$3" name="${4:-the frame}" mw mh mx my
  IFS='x+' read -r mw mh mx my <<<"${5:-1024x768+0+0}"
  local left=$((x - mx)) right=$((mx + mw - x - 480)) above=$((y - my)) below=$((my + mh - y - 640))
  [ "$left" -le 0 ] || expect_black "$shot" "${left}x$mh+$mx+$my" "left of $name"
  [ "$right" -le 0 ] || expect_black "$shot" "${right}x$mh+$((x + 480))+$my" "right of $name"
  [ "$above" -le 0 ] || expect_black "$shot" "480x$above+$x+$my" "above $name"
  [ "$below" -le 0 ] || expect_black "$shot" "480x$below+$x+$((y + 640))" "below $name"
}

expect_picture() {
  local got; got=$(region_max "$1" "$2")
  [ "$got" -gt 0 ] && pass "$3 shows the picture ($2)" || fail "$3 ($2) is black"
}

# expect_frame SHOT NAME X Y WIDTH HEIGHT: the picture reaches each edge of
# that rectangle.
expect_frame() {
  local shot="$1" name="$2" x="$3" y="$4" w="$5" h="$6"
  expect_picture "$shot" "1x$h+$x+$y" "$name's left column"
  expect_picture "$shot" "1x$h+$((x + w - 1))+$y" "$name's right column"
  expect_picture "$shot" "${w}x1+$x+$y" "$name's top row"
  expect_picture "$shot" "${w}x1+$x+$((y + h - 1))" "$name's bottom row"
}

# differing_pixels SHOT FRAME_BMP X Y: how many pixels of the frame, set
# unscaled at (X, Y), the screenshot has otherwise.
differing_pixels() {
  local region; region=$(mktemp --suffix=.png)
  convert "$1" -crop "480x640+$3+$4" +repage "$region"
  compare -metric AE "$region" "$2" null: 2>&1
  rm -f "$region"
}

# expect_exact_frame SHOT FRAME_BMP X Y: the frame stands unscaled at (X, Y),
# pixel for pixel.
expect_exact_frame() {
  local got; got=$(differing_pixels "$@")
  [ "$got" = 0 ] && pass "$(basename "$2" .bmp) exactly at ($3, $4)" ||
    fail "$(basename "$2" .bmp) at ($3, $4): $got pixels differ"
}

# expect_one_of_frames SHOT X Y FRAME_BMP...: one of the frames stands
# unscaled at (X, Y), pixel for pixel.
expect_one_of_frames() {
  local shot="$1" x="$2" y="$3" frame
  shift 3
  for frame in "$@"; do
    [ "$(differing_pixels "$shot" "$frame" "$x" "$y")" = 0 ] &&
      { pass "a frame exactly at ($x, $y): $(basename "$frame" .bmp)"; return; }
  done
  fail "none of $(basename -a "$@" | tr '\n' ' ')exactly at ($x, $y)"
}

# expect_averaged_frame SHOT CROP FRAME_BMP...: the part CROP (WxH+X+Y) of
# the screenshot is one of the frames shrunk or grown by averaging, within
# 3 % (mean absolute difference): a stretch that drops or ANDs pixels is
# far from it (15 % for the preview's 152 x 112).
expect_averaged_frame() {
  local shot="$1" crop="$2" best=100 frame region reference difference
  shift 2
  region=$(mktemp --suffix=.png) reference=$(mktemp --suffix=.png)
  convert "$shot" -crop "$crop" +repage "$region"
  for frame in "$@"; do
    convert "$frame" -filter box -resize "${crop%%+*}!" "$reference"
    difference=$(compare -metric MAE "$region" "$reference" null: 2>&1 | sed -E 's/.*\((.*)\)/\1/')
    best=$(awk -v a="$best" -v b="$difference" 'BEGIN { print (b * 100 < a) ? b * 100 : a }')
  done
  rm -f "$region" "$reference"
  awk -v d="$best" 'BEGIN { exit !(d < 3) }' && pass "the frame averaged onto $crop: ${best} % off" ||
    fail "the frame on $crop is ${best} % off the averaged frame"
}

# wait_until SECONDS COMMAND...: true once COMMAND is, tried every 0.1 s;
# false after SECONDS, however long each try took.
wait_until() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -ge "$end" ] && return 1
    sleep 0.1
  done
}

wait_for_window() {
  for _ in $(seq 100); do
    xdotool search --name "^$1\$" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# wait_for_shown TITLE_PATTERN SECONDS: prints the id of the first shown X
# window whose title matches, once there is one.
wait_for_shown() {
  local id
  for _ in $(seq $(($2 * 10))); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# picture_changes_of PID TIMES CROP SHOOT...: true once the part CROP of
# the picture that the command SHOOT... writes out (a PNG on its standard
# output) has changed TIMES times while PID ran, so that the program has
# gone through as many ticks and handled whatever input came before them;
# false when PID ended first, or after 30 s (each shot takes a second or
# more on a loaded machine).
picture_changes_of() {
  local pid="$1" times="$2" crop="$3" changes=0 last now end=$((SECONDS + 30))
  shift 3
  last=$("$@" 2>/dev/null | convert png:- -crop "$crop" rgb:- | md5sum)
  while [ "$SECONDS" -lt "$end" ]; do
    kill -0 "$pid" 2>/dev/null || return 1
    now=$("$@" 2>/dev/null | convert png:- -crop "$crop" rgb:- | md5sum)
    [ "$now" != "$last" ] && { changes=$((changes + 1)); last="$now"; }
    [ "$changes" -ge "$times" ] && return 0
    sleep 0.1
  done
  return 1
}

# frames_go_on PID CROP: two changes of that part of the X screen.
frames_go_on() { picture_changes_of "$1" 2 "$2" import -window root png:-; }

# Whether the saver the script started (its process in $saver_pid) runs.
running() { [ -n "$saver_pid" ] && kill -0 "$saver_pid" 2>/dev/null; }

# saver_ended WHEN: the saver has ended before it should: says so, with its
# exit code.
saver_ended() {
  local code=
  [ -n "$saver_pid" ] && { wait "$saver_pid"; code=$?; saver_pid=; }
  fail "$1: the saver is not running${code:+ (it ended with exit code $code)}"
}

# shot_until NAME SHOOTER CHECKS: shoots with SHOOTER (a command given
# the file) to $work/NAME.png until CHECKS (a function of the shot) all
# pass, for up to 30 s: the saver draws on its ticks, 400 ms apart, and
# hears of a monitor change on the next; later under load, and Wine takes
# seconds to start. Then reports them on the last shot, and when it was
# taken. False when they never all passed. Without a saver started
# ($saver_pid empty), it checks the shots alone.
# shellcheck disable=SC2030,SC2031  # a count of one shot's checks, in a subshell
shot_until() {
  local name="$1" shooter="$2" checks="$3" shot="$work/$1.png" report started now passed=1
  started=$(date +%s%N)
  while :; do
    now=$(date +%s%N)
    if $shooter "$shot" 2>"$work/shooter.err"; then
      report=$(failures=0; "$checks" "$shot"; exit "$failures") && { passed=0; break; }
    else
      report="FAIL: no screenshot: $(cat "$work/shooter.err")"
    fi
    [ -n "$saver_pid" ] && ! running && { saver_ended "$name"; break; }
    [ $((now - started)) -lt 30000000000 ] || { fail "$name: not shown within 30 s; the last shot:"; break; }
    sleep 0.2
  done
  echo "$name: the shot $(((now - started) / 1000000)) ms into the wait"
  sed -E "s/^(ok|FAIL): /\1: $name: /" <<<"$report"
  failures=$((failures + $(grep -c '^FAIL' <<<"$report")))
  return "$passed"
}

# wait_for_exit PID SECONDS: the process's exit status; kills it after
# SECONDS and returns 124.
wait_for_exit() {
  for _ in $(seq $(($2 * 10))); do
    kill -0 "$1" 2>/dev/null || { wait "$1"; return $?; }
    sleep 0.1
  done
  kill "$1" 2>/dev/null; wait "$1" 2>/dev/null
  echo "process $1 did not end within $2 s" >&2
  return 124
}
