# sway on its headless backend for the measuring scripts, one output of a
# given size, black, no bar, no borders. Sourced after scripts/lib.sh.
#
# sway refuses to run as root, so it and its clients run as nobody with
# only the session's environment, in a runtime folder of their own (mode
# 700, owned by nobody); the folder is on the same file system as the build,
# so a client's file-backed pages count as they do under X11, and only the
# wl_shm buffers (memfd) show as shared memory.
#
#   start_bench_sway WIDTHxHEIGHT   true once the output has that size; else
#                                   false with the reason in BENCH_SWAY_WHY
#   in_bench_sway COMMAND...        COMMAND as a client of it; to start
#                                   one in the background with the client
#                                   itself as $!, expand "${bench_sway_env[@]}"
#                                   instead (setpriv and env replace themselves)
#   bench_sway_dir                  the folder, readable by its clients
#   stop_bench_sway

BENCH_SWAY_PID='' BENCH_SWAY_WHY='' bench_sway_dir='' bench_sway_env=()

in_bench_sway() { "${bench_sway_env[@]}" "$@"; }

start_bench_sway() {
  local size="$1" socket ipc log
  command -v sway >/dev/null && command -v swaymsg >/dev/null || { BENCH_SWAY_WHY="sway is not installed"; return 1; }
  id nobody >/dev/null 2>&1 || { BENCH_SWAY_WHY="no user nobody to run sway as"; return 1; }
  mkdir -p "$AOKIRI_ROOT/build/bench"
  bench_sway_dir="$(mktemp -d "$AOKIRI_ROOT/build/bench/sway.XXXXXX")"
  log="$bench_sway_dir.log"
  printf 'output * bg #000000 solid_color\ndefault_border none\nxwayland disable\n' >"$bench_sway_dir/config"
  chown -R nobody:nogroup "$bench_sway_dir" && chmod 700 "$bench_sway_dir"
  bench_sway_env=(setpriv --reuid=nobody --regid=nogroup --clear-groups
                  env -i PATH=/usr/bin:/bin HOME="$bench_sway_dir" XDG_RUNTIME_DIR="$bench_sway_dir")
  # Not through in_bench_sway: a function started with & is a subshell, not sway.
  "${bench_sway_env[@]}" WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    sway -c "$bench_sway_dir/config" >"$log" 2>&1 &
  BENCH_SWAY_PID=$!
  # sway names its sockets as it starts.
  for _ in $(seq 100); do
    kill -0 "$BENCH_SWAY_PID" 2>/dev/null || break
    socket="$(cd "$bench_sway_dir" && ls wayland-[0-9]* 2>/dev/null | grep -v lock | head -n 1 || true)"
    ipc="$(ls "$bench_sway_dir"/sway-ipc.*.sock 2>/dev/null | head -n 1 || true)"
    if [ -n "$socket" ] && [ -n "$ipc" ]; then
      bench_sway_env+=(WAYLAND_DISPLAY="$socket" SWAYSOCK="$ipc")
      for _ in $(seq 50); do
        if in_bench_sway swaymsg "output HEADLESS-1 mode $size" >/dev/null 2>&1 &&
           in_bench_sway swaymsg -t get_outputs -r 2>/dev/null | tr -d ' \n' |
             grep -qF "\"rect\":{\"x\":0,\"y\":0,\"width\":${size%x*},\"height\":${size#*x}}"; then
          rm -f "$log"
          return 0
        fi
        sleep 0.1
      done
      break
    fi
    sleep 0.1
  done
  BENCH_SWAY_WHY="sway did not start on its headless backend at $size: $(tail -n 3 "$log" 2>/dev/null | tr '\n' ' ')"
  stop_bench_sway
  return 1
}

stop_bench_sway() {
  if [ -n "$BENCH_SWAY_PID" ]; then
    kill "$BENCH_SWAY_PID" 2>/dev/null || true
    wait "$BENCH_SWAY_PID" 2>/dev/null || true
  fi
  [ -n "$bench_sway_dir" ] && rm -rf "$bench_sway_dir" "$bench_sway_dir.log"
  BENCH_SWAY_PID='' bench_sway_dir='' bench_sway_env=()
  return 0
}
