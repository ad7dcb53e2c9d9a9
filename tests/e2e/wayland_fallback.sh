#!/usr/bin/env bash
# The native saver where a Wayland compositor answers but offers no shell
# (the tests' own, which has a seat and an output): the Wayland backend's
# start fails, the connection goes, and the saver runs on X11 (an Xvfb of
# the script's own) as if Wayland had not been there, until a key ends it
# with exit code 0. Built with the sanitizers, any fault in between is
# theirs to report; without them, a damaged heap shows as a crash.
#   wayland_fallback.sh SAVER COMPOSITOR
set -uo pipefail
source "$(dirname "$0")/common.sh"
source "$(dirname "$0")/wayland_session.sh"  # wait_until
[ $# -eq 2 ] || { echo "usage: $0 SAVER COMPOSITOR" >&2; exit 2; }
saver=$(realpath "$1") compositor=$(realpath "$2")
skip_without_xvfb
need xdotool xdotool
work=$(mktemp -d)
failures=0 saver_pid='' compositor_pid=''
cleanup() {
  [ -n "$saver_pid" ] && kill "$saver_pid" 2>/dev/null
  [ -n "$compositor_pid" ] && kill "$compositor_pid" 2>/dev/null
  stop_virtual_display
  rm -rf "$work"
}
trap cleanup EXIT

own_xvfb 300 1024x768x24
export XDG_RUNTIME_DIR="$work/runtime" WAYLAND_DISPLAY=aokiri-shell-less AOKIRI_CONFIG_DIR="$work/config"
export AOKIRI_ALSA_DEVICE=null
unset AOKIRI_VIDEO
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$compositor" "$WAYLAND_DISPLAY" >"$work/compositor.out" 2>&1 &
compositor_pid=$!
wait_until 10 grep -qx ready "$work/compositor.out" || abort "the tests' compositor did not start: $(cat "$work/compositor.out")"

"$saver" /s >"$work/saver.log" 2>&1 &
saver_pid=$!
if wait_for_shown '^Screen Saver$' 20 >/dev/null; then
  pass "the saver's window shows on X11"
  xdotool key a
else
  fail "no saver window on X11"
fi
code=0
wait_for_exit "$saver_pid" 10 || code=$?
saver_pid=
[ "$code" = 0 ] && pass "a key ends it with exit code 0" || fail "exit code $code (124: still running after 10 s)"
grep -q 'offers no shell for windows' "$work/saver.log" && pass "the Wayland start failed for want of a shell" ||
  fail "the Wayland backend did not fail for want of a shell"
if grep -qE 'Sanitizer|runtime error' "$work/saver.log"; then
  fail "the sanitizers reported: $(grep -E -m 3 'Sanitizer|runtime error' "$work/saver.log")"
else
  pass "no sanitizer report"
fi
[ "$failures" -gt 0 ] && { echo "the saver's output:"; cat "$work/saver.log"; }
echo "$failures failed"
[ "$failures" -eq 0 ]
