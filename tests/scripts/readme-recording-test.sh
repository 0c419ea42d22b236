#!/usr/bin/env bash
# The README's Recording commands as a reader types them: in a fresh copy of the source,
# after scripts/run.sh has made its tree (the README's first command), every command of
# the section's block runs verbatim from the root and leaves what its comment promises.
# Usage: readme-recording-test.sh SOURCE-ROOT
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=cases.sh
. "$here/cases.sh"

source_root=$1
work=$(mktemp -d -t readme-recording-test.XXXXXX)
trap 'rm -rf "$work"' EXIT
fresh=$work/swaying-column
mkdir "$fresh"
# What a clone holds: no build trees, no repository.
tar -C "$source_root" --exclude='./build*' --exclude='./.git' -cf - . | tar -C "$fresh" -xf -

# The block of shell commands under "## Recording", comments and all.
commands=$work/commands
awk '/^## Recording/ { in_section = 1; next }
     /^## / { in_section = 0 }
     in_section && /^```sh/ { in_block = 1; next }
     in_section && in_block && /^```/ { exit }
     in_block { print }' "$fresh/README.md" >"$commands"

out=$work/out
err=$work/err
if [ "$(grep -c . "$commands")" -lt 4 ]; then
  case_result "the Recording section's commands" "; fewer than four found" "$commands" /dev/null
  cases_done
  exit 1
fi

# A display of the caller's would have run.sh open its window and wait for Escape.
if ! (cd "$fresh" && env -u DISPLAY scripts/run.sh) >"$out" 2>"$err"; then
  case_result "scripts/run.sh" "; failed" "$out" "$err"
  cases_done
  exit 1
fi
case_result "scripts/run.sh" "" "$out" "$err"

# The build command is serial unless the environment says otherwise; the others are
# the program's.
export CMAKE_BUILD_PARALLEL_LEVEL=${SWAYING_COLUMN_JOBS:-4}
while IFS= read -r command; do
  [ -n "$command" ] || continue
  faults=""
  (cd "$fresh" && bash -c "$command") >"$out" 2>"$err" || faults="; exit status $?"
  case_result "$command" "$faults" "$out" "$err"
done <"$commands"

# Frames counted by decoding them.
frames_in() {
  ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames \
    -of csv=p=0 "$1"
}
size_of() {
  ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=s=x:p=0 "$1"
}

faults=""
[ "$(frames_in "$fresh/clip.mp4")" = 600 ] || faults="$faults; clip.mp4 is not 600 frames"
[ "$(size_of "$fresh/clip.mp4")" = 1024x768 ] || faults="$faults; clip.mp4 is not 1024x768"
case_result "clip.mp4: 10 s at 60 fps" "$faults" /dev/null /dev/null

faults=""
n=$(find "$fresh/frames" -name 'shot-*.png' | wc -l)
[ "$n" = 60 ] || faults="$faults; $n frames, not 60"
for k in 00000 00059; do
  [ "$(size_of "$fresh/frames/shot-$k.png")" = 1024x768 ] || faults="$faults; shot-$k.png"
done
[ "$(find "$fresh/frames" -mindepth 1 | wc -l)" = 60 ] || faults="$faults; more than the frames"
case_result "frames/shot-00000.png ... shot-00059.png" "$faults" /dev/null /dev/null

faults=""
[ "$(frames_in "$fresh/loop.gif")" = 157 ] || faults="$faults; loop.gif is not 157 frames"
[ "$(size_of "$fresh/loop.gif")" = 512x384 ] || faults="$faults; loop.gif is not 512x384"
case_result "loop.gif: 6.28 s at 25 fps, 512x384" "$faults" /dev/null /dev/null

# Nothing half-written anywhere in the root.
faults=""
leftovers=$(find "$fresh" -maxdepth 2 -name '*.part' | head -3)
[ -z "$leftovers" ] || faults="; left $leftovers"
case_result "no temporary files left" "$faults" /dev/null /dev/null

cases_done
