# shellcheck shell=bash disable=SC2034  # XVFB_* are read by the scripts that source this
# Sourced by the scripts that run a program on a private Xvfb: starts the server on a free
# display and stops it again by its process id; runs one program there, finds its window,
# presses keys into it and ends it. Needs bash with `set -euo pipefail`.
#
#   xvfb_start    sets XVFB_PID and XVFB_DISPLAY (":N"); fails after 20 s
#   xvfb_stop     SIGTERM, then SIGKILL if the server lingers; safe to repeat
#   xvfb_end_process PID   SIGTERM, up to 10 s of grace, then SIGKILL; reaps it
#   xvfb_find_window       prints the first viewable top-level window of the server
#   xvfb_wait_window PID   waits for the window of the server's one client, process PID
#   xvfb_press_escape      presses Escape into every viewable top-level window
#
# For a script that runs one program and is done with it:
#   xvfb_launch PROGRAM [ARGS...]   starts the server and PROGRAM on it (output to
#                   XVFB_PROGRAM_LOG), waits for its window (XVFB_WINDOW) and moves that
#                   fully into view; on failure prints why with the program's output
#   xvfb_sleep SECONDS              sleeps, while a signal still ends the script at once
#   xvfb_trap_cleanup [COMMAND]     on exit, signal or not, runs COMMAND (the script's own
#                   clean-up), ends the program, removes its log and stops the server;
#                   INT and TERM exit with 130 and 143
#
# XVFB_SCREEN overrides the screen size and depth (default 1280x1024x24).

XVFB_PID=""
XVFB_DISPLAY=""
XVFB_DIR=""
XVFB_PROGRAM_PID=""
XVFB_PROGRAM_LOG=""
XVFB_WINDOW=""
XVFB_SLEEP_PID=""

# Waits for process $1 to end, polling for up to $2 tenths of a second.
xvfb_wait_gone() {
  local pid=$1 tries=$2
  while kill -0 "$pid" 2>/dev/null && [ "$tries" -gt 0 ]; do
    sleep 0.1
    tries=$((tries - 1))
  done
  ! kill -0 "$pid" 2>/dev/null
}

xvfb_end_process() {
  local pid=$1
  kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null || true; return 0; }
  kill -TERM "$pid" 2>/dev/null || true
  xvfb_wait_gone "$pid" 100 || kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

xvfb_start() {
  command -v Xvfb >/dev/null || { echo "Xvfb not found (Debian: xvfb)" >&2; return 1; }
  XVFB_DIR=$(mktemp -d -t xvfb.XXXXXX)
  # There before the server starts, so the wait below never reads a file not made yet.
  : >"$XVFB_DIR/display"
  # -displayfd: Xvfb picks a free display itself and writes its number once it
  # accepts clients, so no fixed number can clash with another server. In a session of
  # its own, since Xvfb acts on SIGINT even where its parent ignores it: Ctrl-C in the
  # terminal must not take the server from under a program that is still ending.
  setsid Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1280x1024x24}" -nolisten tcp -noreset \
    3>"$XVFB_DIR/display" </dev/null >"$XVFB_DIR/xvfb.log" 2>&1 &
  XVFB_PID=$!
  local tries=200
  # The number is complete once its newline is there.
  until [ "$(wc -l <"$XVFB_DIR/display")" -ge 1 ]; do
    if ! kill -0 "$XVFB_PID" 2>/dev/null || [ "$tries" -eq 0 ]; then
      echo "Xvfb did not start; its log:" >&2
      cat "$XVFB_DIR/xvfb.log" >&2
      return 1
    fi
    sleep 0.1
    tries=$((tries - 1))
  done
  XVFB_DISPLAY=":$(tr -d '\n' <"$XVFB_DIR/display")"
}

xvfb_stop() {
  if [ -n "$XVFB_PID" ]; then
    xvfb_end_process "$XVFB_PID"
    XVFB_PID=""
  fi
  if [ -n "$XVFB_DIR" ]; then
    rm -rf "$XVFB_DIR"
    XVFB_DIR=""
  fi
}

# The viewable children of the root, the top-level windows of a server without a window
# manager, one a line.
xvfb_viewable_windows() {
  local id
  for id in $(DISPLAY=$XVFB_DISPLAY xwininfo -root -children 2>/dev/null |
              awk '$1 ~ /^0x[0-9a-f]+$/ {print $1}'); do
    if DISPLAY=$XVFB_DISPLAY xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
      echo "$id"
    fi
  done
}

xvfb_find_window() {
  local windows
  windows=$(xvfb_viewable_windows)
  [ -n "$windows" ] && echo "${windows%%$'\n'*}"
}

# Waits up to 20 s while process $1 runs; fails if the process ends first or no window
# shows in time. With the program as the server's only client, its window is the one.
xvfb_wait_window() {
  local pid=$1
  for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || return 1
    xvfb_find_window && return 0
    sleep 0.1
  done
  return 1
}

# Through the XTEST extension into the focused window, like a real key: a program may
# ignore keys that another client sends it directly. Fails where no window is viewable or
# xdotool is missing.
xvfb_press_escape() {
  local id pressed=no
  command -v xdotool >/dev/null || return 1
  for id in $(xvfb_viewable_windows); do
    DISPLAY=$XVFB_DISPLAY xdotool windowfocus --sync "$id" key Escape 2>/dev/null && pressed=yes
  done
  [ "$pressed" = yes ]
}

xvfb_launch() {
  local program=$1 window
  xvfb_start
  export DISPLAY=$XVFB_DISPLAY
  XVFB_PROGRAM_LOG=$(mktemp -t xvfb-program.XXXXXX)
  "$@" </dev/null >"$XVFB_PROGRAM_LOG" 2>&1 &
  XVFB_PROGRAM_PID=$!
  if ! window=$(xvfb_wait_window "$XVFB_PROGRAM_PID"); then
    if kill -0 "$XVFB_PROGRAM_PID" 2>/dev/null; then
      echo "$program showed no window within 20 s; its output:" >&2
    else
      echo "$program exited before showing a window; its output:" >&2
    fi
    cat "$XVFB_PROGRAM_LOG" >&2
    return 1
  fi
  XVFB_WINDOW=$window
  # With no window manager an unplaced window sits at -1,-1, partly off screen, and only
  # on-screen pixels can be read: move it fully into view.
  if command -v xdotool >/dev/null; then
    xdotool windowmove "$XVFB_WINDOW" 0 0
  else
    echo "xdotool not found: the window stays where it is; off-screen parts are cut" >&2
  fi
}

# Waited on in the background, so that a trapped signal is handled at once.
xvfb_sleep() {
  sleep "$1" &
  XVFB_SLEEP_PID=$!
  wait "$XVFB_SLEEP_PID"
  XVFB_SLEEP_PID=""
}

xvfb_cleanup() {
  [ -z "$XVFB_SLEEP_PID" ] || kill "$XVFB_SLEEP_PID" 2>/dev/null || true
  [ -z "$XVFB_PROGRAM_PID" ] || xvfb_end_process "$XVFB_PROGRAM_PID"
  [ -z "$XVFB_PROGRAM_LOG" ] || rm -f "$XVFB_PROGRAM_LOG"
  XVFB_SLEEP_PID="" XVFB_PROGRAM_PID="" XVFB_PROGRAM_LOG=""
  xvfb_stop
}

xvfb_trap_cleanup() {
  # shellcheck disable=SC2064  # COMMAND is the caller's text, expanded when it runs
  trap "${1:-}${1:+; }xvfb_cleanup" EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
}
