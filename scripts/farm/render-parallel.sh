#!/usr/bin/env bash
# Renders a timeline in chunks with GNU parallel, on this machine's cores or on others over
# ssh, then joins the chunks into one MP4. Settings come from the environment:
#   RECORD    the sketch's record program (the same build at this path on every machine)
#   OUT_DIR   a folder every machine sees at this path (shared storage)
#   TIMELINE  the timeline's options, the same for every chunk: "--seconds 600 --fps 60"
#   CHUNKS    how many chunks (default: the number of cores here, nproc)
#   NAME      the joined file's name in OUT_DIR, without .mp4 (default: render)
# Any arguments go to parallel: --sshlogin 8/host1,8/host2 to render on other machines,
# --resume-failed to run again only the chunks the job log says failed, -j to cap jobs.
# The job log is OUT_DIR/NAME.joblog. A chunk that fails leaves nothing under its name,
# so running the same command again with --resume-failed renders just that chunk.
set -euo pipefail

: "${RECORD:?set RECORD to the record program}" "${OUT_DIR:?set OUT_DIR to the output folder}"
: "${TIMELINE:?set TIMELINE to the timeline options, e.g. --seconds 10 --fps 60}"
chunks=${CHUNKS:-$(nproc)}
name=${NAME:-render}
parallel=${PARALLEL_COMMAND:-parallel}

# The job log goes there before any chunk has run; on other machines the chunks find it
# on the shared storage.
mkdir -p "$OUT_DIR"

parts=()
for ((k = 0; k < chunks; k++)); do parts+=("$OUT_DIR/$name-part-$k.mp4"); done

# shellcheck disable=SC2086  # TIMELINE is a list of options
"$parallel" --will-cite --halt never --joblog "$OUT_DIR/$name.joblog" "$@" \
  "$RECORD" --out "$OUT_DIR/$name-part-{}.mp4" $TIMELINE --chunk "{}/$chunks" \
  ::: $(seq 0 $((chunks - 1)))
"$RECORD" --join "$OUT_DIR/$name.mp4" "${parts[@]}"
