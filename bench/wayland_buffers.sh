#!/usr/bin/env bash
# The buffers sway holds for the Wayland backend over a thousand ticks (400
# s): the end-to-end buffers scenario, bouncing at the fast speed, counted
# after the first hundred ticks and after the thousandth. CI runs it over
# 100 ticks; this is the long run.
#   bench/wayland_buffers.sh [FIRST LAST]   (ticks; by default 100 1000)
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"
cd "$AOKIRI_ROOT"
native=build/native
[ -x "$native/aokiri" ] && [ -x "$native/tests/aokiri_wayland_pointer" ] && [ -x "$native/tests/aokiri_trail_check" ] ||
  configure_and_build native aokiri aokiri_wayland_pointer aokiri_trail_check
AOKIRI_E2E_TICKS="${1:-100} ${2:-1000}" bash tests/e2e/wayland.sh buffers "$native/aokiri" "$native/resources" \
  "$native/tests/aokiri_wayland_pointer" "$native/tests/aokiri_trail_check"
