#!/usr/bin/env bash
# The settings mode (/c) end to end on the tests' X server, driven as a
# person drives it: the dialog with its Japanese caption, icons and
# picture; what each way of ending it, by keys or a click, returns and
# writes; that the next start of the saver shows the chosen view. The
# Windows build under Wine, in a Japanese locale and a prefix of its own,
# where an English locale must show the same dialog; or the native build
# on X11.
#   settings_dialog.sh PLATFORM SAVER WORKDIR FRAMES_DIR
#   PLATFORM    wine (SAVER the win64 aokiri.scr) or native (build/native/aokiri)
#   WORKDIR     where the pictures of the dialog go (settings-dialog.png,
#               under Wine also settings-dialog-english.png), with the
#               locale and the prefixes, or the settings
#   FRAMES_DIR  the generator's output, with BITMAP00.bmp to BITMAP05.bmp
set -uo pipefail
source "$(dirname "$0")/common.sh"
skip_without_xvfb
[ $# -eq 4 ] || { echo "usage: $0 PLATFORM SAVER WORKDIR FRAMES_DIR" >&2; exit 2; }
saver=$(realpath "$2") work=$(realpath -m "$3") frames=$(realpath "$4")
mkdir -p "$work"
if [ "$1" = wine ]; then
  use_japanese_locale "$work/locale" || exit 1
  # A prefix and wineserver of its own: the settings file is the prefix's,
  # and the suite's server keeps running for the other tests.
  start_wine "$work/wineprefix"
  trap 'stop_wine' EXIT
fi
use_platform "$1"
failures=0

caption="飛沫が舞う青霧滝　設定画面"

# Dialog units to pixels: the X window is the dialog's client area (no window
# manager draws a frame), 246 x 202 units.
click_at_units() {  # click_at_units WINDOW X Y
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --window "$1" $(($2 * WIDTH / 246)) $(($3 * HEIGHT / 202)) click 1
}

press() {  # press WINDOW KEY..., once the window has the keyboard focus
  timeout 10 xdotool windowfocus --sync "$1" || fail "the dialog does not take the focus for $2"
  xdotool key "${@:2}"
}

window_picture() {  # window_picture WINDOW FILE
  eval "$(xdotool getwindowgeometry --shell "$1")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$2"
}

colours_at_least() {  # colours_at_least FILE N
  [ "$(identify -format %k "$1")" -ge "$2" ]
}

same_picture() {  # same_picture FILE FILE
  [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]
}

# picture_when_painted WINDOW FILE: the window's picture once it is painted
# (its icons and picture give it at least 64 colours) and the same in two
# captures in a row: without a window manager Wine may still be moving it.
picture_when_painted() {
  local before="$2.before.png"
  rm -f "$before"
  for _ in $(seq 50); do
    window_picture "$1" "$2"
    if colours_at_least "$2" 64 && [ -f "$before" ] && same_picture "$2" "$before"; then
      rm -f "$before"
      return 0
    fi
    cp "$2" "$before"
    sleep 0.1
  done
  rm -f "$before"
  return 1
}

# dialog NAME ACTION [ARGUMENT...]: with no settings file, opens the dialog
# and, once it shows, calls ACTION with its window and the ARGUMENTs; keeps
# the exit code in $code.
dialog() {
  local name="$1" action="$2" pid window
  shift 2
  # Natively without even the folder: the saver makes it.
  if on_wine; then no_settings; else rm -rf "$AOKIRI_CONFIG_DIR"; fi
  "${loader[@]}" "$saver" /c &
  pid=$!
  # Shown, not only named: keys typed before the dialog is mapped and has
  # the focus would go nowhere.
  if window=$(wait_for_shown "^$caption\$" 20); then
    pass "$name: the dialog shows with its Japanese caption"
    "$action" "$window" "$@"
  else
    fail "$name: no dialog"
  fi
  wait_for_exit "$pid" 30
  code=$?
}

# ACTIONs
# expect_painted WINDOW PICTURE: the dialog shows its icons and picture,
# kept as PICTURE.
expect_painted() {
  picture_when_painted "$1" "$2" && pass "the dialog shows its icons and picture ($(basename "$2"))" ||
    fail "the dialog never showed its icons and picture ($(basename "$2"))"
}

painted_then() {  # painted_then WINDOW PICTURE KEY...: the picture, then the keys
  expect_painted "$1" "$2"
  press "$1" "${@:3}"
}

near_view_then_enter() {  # a click on "近くから" (near view), where the dialog is painted and still
  expect_painted "$1" "$work/before-click.png"
  click_at_units "$1" $((17 + 45 / 2)) $((112 + 10 / 2))
  press "$1" Return
}

# expect_near_view_shown: the next full-screen start shows a near frame
# (BITMAP03 to 05) in the centre of the screen.
expect_near_view_shown() {
  local shown="" pid
  eval "$(xdotool getdisplaygeometry --shell)"
  local frame_area="480x640+$((WIDTH / 2 - 240))+$((HEIGHT / 2 - 320))"
  "${loader[@]}" "$saver" /s &
  pid=$!
  for _ in $(seq 100); do
    sleep 0.1
    import -window root -crop "$frame_area" +repage "$work/full-screen.png" 2>/dev/null || continue
    for n in 03 04 05; do
      same_picture "$work/full-screen.png" "$frames/BITMAP$n.bmp" && { shown=$n; break 2; }
    done
  done
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
  [ -n "$shown" ] && pass "the next /s shows a near frame in the centre: BITMAP$shown" ||
    fail "the next /s shows no near frame (BITMAP03-05) in the centre"
}

# The cases by keys, common.sh's DIALOG_KEY_CASES, each typed by xdotool
# once the dialog shows its icons and picture (kept for the comparison in
# English below).
keys_when_painted() { dialog "$1" painted_then "$work/settings-dialog.png" "${@:2}"; }
dialog_key_cases keys_when_painted

dialog "near view by a click" near_view_then_enter
expect_code "near view by a click" 1
expect_settings "near view by a click" 2 0 1 0
expect_near_view_shown
if ! on_wine; then
  # The first tick of the next start is the near view's first frame.
  mkdir -p "$work/ticks"
  rm -f "$work"/ticks/*
  AOKIRI_VIDEO=headless AOKIRI_TICKS=1 AOKIRI_DUMP="$work/ticks" "$saver" /s
  expect_exact_frame "$work/ticks/tick-00001.png" "$frames/BITMAP03.bmp" 272 64
fi

if on_wine; then
  # An English system: Wine's code page for other programs is then 1252,
  # which holds no Japanese; the dialog is Unicode and must not care. Such a
  # Wine has no Japanese font behind the dialog's face "System" (Japanese
  # Wine takes VL Gothic), so the prefix is given the one a Windows with the
  # Japanese fonts would have. ANSI texts would still arrive as "?".
  stop_wine
  unset LOCPATH
  export LC_ALL=C.UTF-8
  start_wine "$work/wineprefix-english"
  "$AOKIRI_WINE" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
    /v System /d "VL Gothic" /f >/dev/null 2>&1
  dialog "in English" painted_then "$work/settings-dialog-english.png" Escape
  same_picture "$work/settings-dialog.png" "$work/settings-dialog-english.png" &&
    pass "in English, the dialog looks as in Japanese, pixel for pixel" ||
    fail "in English, the dialog looks otherwise: $(compare -metric AE "$work/settings-dialog.png" \
      "$work/settings-dialog-english.png" null: 2>&1) pixels differ"
fi

echo "settings dialog end to end: $failures failed"
[ "$failures" -eq 0 ]
