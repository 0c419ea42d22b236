# shellcheck shell=bash disable=SC2034  # XVFB_* are read by the scripts that source this
# Sourced by the Xvfb scripts beside it: starts a private Xvfb on a free display
# and stops it again by its process id. Needs bash with `set -euo pipefail`.
#
#   xvfb_start    sets XVFB_PID and XVFB_DISPLAY (":N"); fails after 20 s
#   xvfb_stop     SIGTERM, then SIGKILL if the server lingers; safe to repeat
#   xvfb_wait_window PID   prints the window of the server's one client, process PID
#
# XVFB_SCREEN overrides the screen size and depth (default 1280x1024x24).

XVFB_PID=""
XVFB_DISPLAY=""
XVFB_DIR=""

# Waits for process $1 to end, polling for up to $2 tenths of a second.
xvfb_wait_gone() {
  local pid=$1 tries=$2
  while kill -0 "$pid" 2>/dev/null && [ "$tries" -gt 0 ]; do
    sleep 0.1
    tries=$((tries - 1))
  done
  ! kill -0 "$pid" 2>/dev/null
}

# Ends process $1: SIGTERM, up to 10 s of grace, then SIGKILL; reaps it.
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
  # -displayfd: Xvfb picks a free display itself and writes its number once it
  # accepts clients, so no fixed number can clash with another server.
  Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1280x1024x24}" -nolisten tcp -noreset \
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

# Prints the first viewable child of the root: with the program as this server's only
# client, that is its window. Waits up to 20 s while process $1 runs; fails if the
# process ends first or no window shows in time.
xvfb_wait_window() {
  local pid=$1 id
  for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || return 1
    for id in $(xwininfo -root -children 2>/dev/null | awk '$1 ~ /^0x[0-9a-f]+$/ {print $1}'); do
      if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.1
  done
  return 1
}
