#!/usr/bin/env bash
# Runs CMD with DISPLAY set to a private Xvfb, then stops the server.
# Usage: scripts/with-xvfb.sh CMD [ARGS...]   → exits with CMD's status
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: $0 CMD [ARGS...]" >&2; exit 2; }
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=xvfb-lib.sh
. "$here/xvfb-lib.sh"

cmd_pid=""
trap xvfb_stop EXIT
# A signal to this script is passed on to CMD; the server goes once CMD has.
trap '[ -z "$cmd_pid" ] || kill -TERM "$cmd_pid" 2>/dev/null || true' INT TERM

xvfb_start
export DISPLAY=$XVFB_DISPLAY
# In the background so that a signal reaches the trap at once; stdin is kept.
"$@" <&0 &
cmd_pid=$!
status=0
# `wait` also returns early when a trapped signal arrives; wait again until CMD is gone.
while :; do
  status=0
  wait "$cmd_pid" || status=$?
  kill -0 "$cmd_pid" 2>/dev/null || break
done
exit "$status"
