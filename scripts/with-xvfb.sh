#!/usr/bin/env bash
# Runs CMD with DISPLAY set to a private Xvfb, then stops the server; exits with CMD's
# status. No keyboard or mouse reaches that display: only programs given its DISPLAY (its
# number is printed first, on standard error) can send it input, e.g. xdotool.
#
# Ctrl-C or SIGTERM to this script presses Escape into CMD's window, which ends a sketch
# the way a user does, with its exit hook and exit event; a signal alone would kill a GLUT
# program without them. If CMD is still there 5 s later, it gets SIGTERM.
#
# Usage: scripts/with-xvfb.sh [--] CMD [ARGS...]   (-h or --help: this text)
set -euo pipefail

usage() {
  cat <<EOF
usage: $0 [--] CMD [ARGS...]
Runs CMD with DISPLAY set to a private Xvfb, then stops the server; exits with CMD's
status. Only programs given that DISPLAY (printed first, on standard error) can send it
input. Ctrl-C or SIGTERM presses Escape into CMD's window; CMD still there 5 s later gets
SIGTERM. "--" before CMD runs a command whose name starts with "-".
EOF
}

# Options only before the command: what follows it is the command's own.
case "${1-}" in
-h | --help) usage; exit 0 ;;
--) shift ;;
-*) echo "with-xvfb.sh: unknown option '$1'" >&2; usage >&2; exit 2 ;;
esac
[ $# -ge 1 ] || { usage >&2; exit 2; }
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=xvfb-lib.sh
. "$here/xvfb-lib.sh"

grace_tenths=50
cmd_pid=""
ending=no
interrupted=no

# Escape first; TERM if that found no window or did not end CMD in time, or at once on a
# second signal.
end_cmd() {
  interrupted=yes
  [ -n "$cmd_pid" ] || exit 130
  if [ "$ending" = no ]; then
    ending=yes
    # An explicit status: a bare return would give the interrupted wait's, and a failing
    # trap ends the script under set -e.
    xvfb_press_escape && xvfb_wait_gone "$cmd_pid" "$grace_tenths" && return 0
  fi
  kill -TERM "$cmd_pid" 2>/dev/null || true
}

trap xvfb_stop EXIT
trap end_cmd INT TERM

xvfb_start
export DISPLAY=$XVFB_DISPLAY
echo "with-xvfb.sh: display $DISPLAY; Ctrl-C presses Escape into the program's window" >&2
# In the background so that a signal reaches the trap at once; stdin is kept. Started
# from a script, CMD ignores SIGINT, so Ctrl-C in a terminal reaches it only as Escape.
"$@" <&0 &
cmd_pid=$!
# A trapped signal makes `wait` return early with a status above 128, and the trap runs
# right after: then wait again, for CMD's own status.
while :; do
  interrupted=no
  status=0
  wait "$cmd_pid" || status=$?
  [ "$interrupted" = yes ] && [ "$status" -gt 128 ] || break
done
exit "$status"
