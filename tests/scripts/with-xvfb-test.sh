#!/usr/bin/env bash
# scripts/with-xvfb.sh as a user ends it: SIGTERM to it, or Ctrl-C (SIGINT to its whole
# process group, as a terminal sends it) while a sketch runs in it, end the sketch through
# Escape, so that its exit hook and exit event run and it exits with status 0; a command
# with no window gets SIGTERM at once. Every case passes on the command's status, says its
# display and leaves no server behind.
# Usage: with-xvfb-test.sh WITH-XVFB CLOSE-PROBE
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=cases.sh
. "$here/cases.sh"
set -m   # each background job in a process group of its own, which takes SIGINT

with_xvfb=$1
probe=$2
work=$(mktemp -d -t with-xvfb-test.XXXXXX)
pid=""
trap '[ -z "$pid" ] || kill -KILL -- "-$pid" 2>/dev/null || true; rm -rf "$work"' EXIT

# Polls for up to $2 tenths of a second until command $1 succeeds.
within() {
  local tries=$2
  until eval "$1"; do
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
    tries=$((tries - 1))
  done
}

# One case: NAME, how it is ended (TERM to the script, INT to its group, or "none"), the
# line of output to wait for before that ("" for none), the status expected, the lines
# its output must hold, and after "--" the command.
check() {
  local name=$1 signal=$2 ready=$3 expect=$4 lines=() status=0 why="" server line
  shift 4
  while [ "$1" != -- ]; do lines+=("$1"); shift; done
  shift
  local out=$work/$name.out err=$work/$name.err
  bash "$with_xvfb" "$@" </dev/null >"$out" 2>"$err" &
  pid=$!
  server=""
  if [ -n "$ready" ]; then
    within "grep -qx '$ready' '$out'" 200 || why="; no '$ready' within 20 s"
    server=$(ps -o pid= -o comm= --ppid "$pid" | awk '$2 == "Xvfb" {print $1}')
    [ -n "$server" ] || why="$why; no Xvfb of its own"
  fi
  case "$signal" in
  TERM) kill -TERM "$pid" ;;
  INT) kill -INT -- "-$pid" ;;
  esac
  # Escape or TERM ends it in well under the 5 s grace that a stuck program gets.
  if within "! kill -0 $pid 2>/dev/null" 100; then
    wait "$pid" || status=$?
  else
    why="$why; still running 10 s after SIGTERM"
    kill -KILL -- "-$pid" 2>/dev/null || true
    wait "$pid" || true
    status=none
  fi
  pid=""
  [ "$status" = "$expect" ] || why="$why; exited $status, not $expect"
  for line in "${lines[@]}"; do
    grep -qx "$line" "$out" || why="$why; no line '$line'"
  done
  grep -q '^with-xvfb.sh: display :[0-9]*;' "$err" || why="$why; did not say its display"
  if [ -n "$server" ] && kill -0 "$server" 2>/dev/null; then
    why="$why; its Xvfb is still there"
  fi
  case_result "$name" "$why" "$out" "$err"
}

# name                signal  wait for       status  output holds
check sketch-term      TERM    "first frame"  0       "exit hook" "exit event" -- "$probe"
check sketch-ctrl-c    INT     "first frame"  0       "exit hook" "exit event" -- "$probe"
check no-window-term   TERM    "started"      143     -- sh -c 'echo started; exec sleep 60'
check status-passed    none    ""             3       "reached" -- \
  sh -c 'xdpyinfo >/dev/null && echo reached; exit 3'

# Asking for help or giving no command: the usage and a status, no server, no command run.
usage_case() {
  local name=$1 expect=$2 usage_in=$3 status=0 why=""
  shift 3
  local out=$work/$name.out err=$work/$name.err
  bash "$with_xvfb" "$@" </dev/null >"$out" 2>"$err" || status=$?
  [ "$status" = "$expect" ] || why="; exited $status, not $expect"
  grep -q '^usage: .*with-xvfb.sh \[--\] CMD' "$work/$name.$usage_in" || why="$why; no usage on std$usage_in"
  ! grep -q 'display :' "$err" || why="$why; started a server"
  ! grep -q 'command not found' "$err" || why="$why; ran the option as the command"
  case_result "$name" "$why" "$out" "$err"
}
# name                  status  usage on  arguments
usage_case help-long    0       out       --help
usage_case help-short   0       out       -h
usage_case no-command   2       err
usage_case only-dashes  2       err       --
usage_case bad-option   2       err       --frobnicate ls

# A command after "--" runs as given, the "--" not passed on.
check dashes-then-cmd  none    ""             0       "after dashes" -- -- sh -c 'echo after dashes'

cases_done
