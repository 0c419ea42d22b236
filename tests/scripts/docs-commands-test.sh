#!/usr/bin/env bash
# The guide's shell commands as a reader types them, in the order the guide gives them, then
# the farm notes' first block (the column's chunks and their join): in a fresh copy of the
# source with a home of its own, every command of every `sh` block runs verbatim in one shell
# (so that `$!` of one line is the job of the line before), from the root, or from
# build-trail for those that start with ./ (as the guide says), on a private Xvfb. A command
# that opens a window and waits for Escape gets Escape once its window shows, as the reader
# would press it; the command that resizes the trail's window runs with the trail open. Each
# must end with the status its comment names (0 when it names none), and what the commands
# say they make must be there.
# Usage: docs-commands-test.sh SOURCE-ROOT
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=cases.sh
. "$here/cases.sh"
# shellcheck source=../../scripts/xvfb-lib.sh
. "$1/scripts/xvfb-lib.sh"

source_root=$1
work=$(mktemp -d -t docs-commands-test.XXXXXX)
cleanup() {
  xvfb_stop
  rm -rf "$work"
}
trap cleanup EXIT
fresh=$work/swaying-column
mkdir "$fresh" "$work/home"
# What a clone holds: no build trees, no repository.
tar -C "$source_root" --exclude='./build*' --exclude='./.git' -cf - . | tar -C "$fresh" -xf -

# The guide's commands, each complete command (a line, or the lines of a loop) in a file of
# its own, numbered in order; comment lines alone are what a command prints, not commands.
# Then the farm notes' first block, the one that runs on one machine: the others need a
# cluster, shared storage or other hosts, and the render-farm tests run their recipes with
# the paths changed.
commands=$work/commands
mkdir "$commands"
{
  awk '/^```sh/ { on = 1; next } /^```/ { on = 0 } on && !/^#/' "$fresh/docs/writing-a-sketch.md"
  awk '/^```sh/ { on = 1; next } on && /^```/ { exit } on && !/^#/' "$fresh/docs/render-farm.md"
} >"$work/lines"
n=0
pending=""
while IFS= read -r line; do
  pending=${pending:+$pending$'\n'}$line
  if bash -n <<<"$pending" 2>/dev/null; then
    n=$((n + 1))
    printf '%s\n' "$pending" >"$commands/$(printf '%03d' "$n")"
    pending=""
  fi
done <"$work/lines"
if [ "$n" -lt 20 ] || [ -n "$pending" ]; then
  case_result "the guide's and the farm notes' commands" "; $n complete commands found${pending:+, and an incomplete one: $pending}" \
    "$work/lines" /dev/null
  cases_done
  exit 1
fi

xvfb_start
export DISPLAY=$XVFB_DISPLAY HOME=$work/home
# The build commands are serial unless the environment says otherwise.
export CMAKE_BUILD_PARALLEL_LEVEL=${SWAYING_COLUMN_JOBS:-4}

# The runner: one shell for all the commands, each between what the test does around it.
# Around a command that waits for Escape, a presser in the background presses it once a
# window shows; around the resize, the trail runs in the background until its window is
# back at the limit, and its output must hold the line the guide's comment gives.
runner=$work/runner.sh
cat >"$runner" <<'EOF'
. "$FRESH/scripts/xvfb-lib.sh"
XVFB_DISPLAY=$DISPLAY
press_escape_when_shown() {
  until xvfb_find_window >/dev/null; do sleep 0.1; done
  until xvfb_press_escape; do sleep 0.1; done
}
before_escape() {
  press_escape_when_shown &
  presser=$!
}
after_escape() {
  kill "$presser" 2>/dev/null
  wait "$presser" 2>/dev/null
}
# The width of the one window on the server, the trail's.
window_width() {
  xwininfo -id "$(xvfb_find_window)" 2>/dev/null | sed -n 's/^ *Width: //p'
}
before_resize() {
  "$FRESH/build-trail/mouse-trail" >"$WORK/trail-beside.log" 2>&1 &
  trail=$!
  until xvfb_find_window >/dev/null; do kill -0 "$trail" || return; sleep 0.1; done
}
# A resize the server takes up before the trail's first frame is undone by that frame, which
# asks for the size the trail was set up at (its screen mode) after it: the last size asked
# wins. While the window is back at that size, the reader's resize is made again.
after_resize() {
  until [ "$(window_width)" = 16384 ]; do
    kill -0 "$trail" || break
    [ "$(window_width)" = 640 ] && xdotool windowsize "$(xvfb_find_window)" 65535 65535
    sleep 0.1
  done
  until ! kill -0 "$trail" 2>/dev/null; do xvfb_press_escape; sleep 0.5; done
  wait "$trail"
  echo $? >"$WORK/trail-beside.status"
}
EOF
for file in "$commands"/*; do
  k=$(basename "$file")
  command=$(cat "$file")
  dir=$fresh
  case "$command" in
    ./* | OF_[A-Z]*=*' ./'*) dir=$fresh/build-trail ;;
  esac
  expected=$(sed -n 's/.*# .*status \([0-9][0-9]*\).*/\1/p' "$file" | head -n 1)
  echo "${expected:-0}" >"$work/expected.$k"
  hook=""
  case "$command" in
    *build-trail/mouse-trail | *build-scene/orbit-scene | OF_CAPTURE=*) hook=escape ;;
    xdotool*windowsize*) hook=resize ;;
  esac
  {
    echo "cd '$dir'"
    echo "exec >'$work/out.$k' 2>'$work/err.$k'"
    [ -z "$hook" ] || echo "before_$hook"
    cat "$file"
    echo "echo \$? >'$work/status.$k'"
    [ -z "$hook" ] || echo "after_$hook"
  } >>"$runner"
done

FRESH=$fresh WORK=$work bash "$runner" >"$work/out" 2>"$work/err" || true

for file in "$commands"/*; do
  k=$(basename "$file")
  faults=""
  status=$(cat "$work/status.$k" 2>/dev/null || echo "none: it did not run")
  [ "$status" = "$(cat "$work/expected.$k")" ] ||
    faults="; exit status $status, not $(cat "$work/expected.$k")"
  case_result "$(head -n 1 "$file")" "$faults" "$work/out.$k" "$work/err.$k"
done

# What the commands' comments and the guide's text promise.
frames_in() {
  ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames \
    -of csv=p=0 "$1"
}

faults=""
[ "$(cat "$work/trail-beside.status" 2>/dev/null)" = 0 ] || faults="; the trail did not end on Escape"
grep -qF "OF_WARNING: window size 65535x65535 is more than the GL can render; keeping it at 16384x16384" \
  "$work/trail-beside.log" 2>/dev/null || faults="$faults; no warning of the size"
case_result "the resized trail prints its line" "$faults" "$work/trail-beside.log" /dev/null

faults=""
shots=$(cd "$fresh/build-trail/shots" 2>/dev/null && ls)
[ "$shots" = "$(printf 'trail-%05d.png\n' $(seq 0 9))" ] || faults="; shots/ holds: $(tr '\n' ' ' <<<"$shots")"
case_result "shots/trail-00000.png ... 00009, as they were after the interrupted run" "$faults" /dev/null /dev/null

faults=""
tail -n 1 "$fresh/build-trail/session.txt" 2>/dev/null | grep -q escape || faults="; the capture does not end with Escape"
case_result "session.txt: a session ended by Escape" "$faults" /dev/null /dev/null

faults=""
[ "$(frames_in "$fresh/turntable.gif")" = 200 ] || faults="; turntable.gif is not 200 frames"
[ "$(frames_in "$fresh/build-trail/trail.mp4")" -gt 0 ] 2>/dev/null || faults="$faults; trail.mp4 has no frames"
case_result "turntable.gif: 8 s at 25 fps; trail.mp4" "$faults" /dev/null /dev/null

faults=""
walk=$(cd "$fresh/walk" 2>/dev/null && ls f-*.png 2>/dev/null)
[ "$walk" = "$(printf 'f-%05d.png\n' $(seq 60 119))" ] || faults="; walk/ holds: $(head -c 200 <<<"$walk")"
[ "$(frames_in "$fresh/walk/walk.mp4")" = 240 ] || faults="$faults; walk/walk.mp4 is not 240 frames"
case_result "walk/f-00060.png ... f-00119.png, and the joined walk.mp4 of 240 frames" "$faults" /dev/null /dev/null

faults=""
[ "$(frames_in "$fresh/column.mp4")" = 2400 ] || faults="; column.mp4 is not 2400 frames"
case_result "the farm notes' column.mp4 joined from two chunks: 40 s at 60 fps" "$faults" /dev/null /dev/null

faults=""
leftovers=$(find "$fresh" -name '*.part' | head -3)
[ -z "$leftovers" ] || faults="; left $leftovers"
case_result "no temporary files left" "$faults" /dev/null /dev/null

cases_done
