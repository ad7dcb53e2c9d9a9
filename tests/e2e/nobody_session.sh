# What the end-to-end sessions of a compositor share (wayland_session.sh,
# gnome_session.sh): the compositors refuse to run as root, so the session
# and every client in it run as nobody, in a runtime folder of their own
# (mode 700, owned by nobody) that also holds what those clients must read
# or write: the saver under test is copied there, since the build tree may
# lie under a folder nobody cannot enter. Sourced after common.sh.

SESSION_USER=nobody SESSION_GROUP=nogroup
session_dir='' session=() session_pids=()

# session_folder DIR: makes DIR, private to the session's user.
session_folder() {
  mkdir -p "$1" && chown "$SESSION_USER:$SESSION_GROUP" "$1" && chmod 700 "$1"
}

# new_session_folder NAME: a new runtime folder for the session, in
# $session_dir, with the session's environment for it.
new_session_folder() {
  id "$SESSION_USER" >/dev/null 2>&1 || skip_session "no user $SESSION_USER to run the session as"
  session_dir=$(mktemp -d "/tmp/aokiri-$1.XXXXXX")
  session_folder "$session_dir"
  session_environment
}

# skip_session REASON: the test cannot run here.
skip_session() {
  echo "SKIP: $*"
  exit "$AOKIRI_SKIPPED"
}

# in_session COMMAND...: runs COMMAND as the session's user, with only the
# session's environment. (Not for &: bash would fork for the function, and
# $! would not be the command; session_start is.)
in_session() { "${session[@]}" "$@"; }

# session_start COMMAND...: starts COMMAND in the session in the
# background, to be stopped with it; its process in $started (setpriv and
# env replace themselves with it).
session_start() {
  "${session[@]}" "$@" &
  started=$!
  session_pids+=("$started")
}

# The session's user and environment, for in_session and session_start.
# A process of the session ends with the script, even when the script is
# killed (a test's timeout): --pdeathsig.
session_environment() {
  session=(setpriv --reuid="$SESSION_USER" --regid="$SESSION_GROUP" --clear-groups --pdeathsig TERM
           env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$session_dir" XDG_RUNTIME_DIR="$session_dir")
}

# session_copy FILE: a copy of FILE that the session's user can run or read,
# in a folder of copies (the runtime folder's own names, such as the
# saver's private folder "aokiri", stay free); prints its path.
session_copy() {
  local copy="$session_dir/copies/$(basename "$1")"
  session_folder "$session_dir/copies" && cp "$1" "$copy" && chown "$SESSION_USER" "$copy" && echo "$copy"
}

# stop_session: ends every process started in the session, then the
# compositor (the session's stop_compositor), and removes the session's
# folder.
stop_session() {
  local pid
  for pid in "${session_pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${session_pids[@]}"; do wait "$pid" 2>/dev/null; done
  session_pids=()
  stop_compositor
  [ -n "$session_dir" ] && rm -rf "$session_dir" "$session_dir".*.log "$session_dir".*.out
  session_dir=''
}
