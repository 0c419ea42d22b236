#!/usr/bin/env bash
# One chunk of a timeline per task of a Slurm job array: task K renders chunk K of CHUNKS
# into OUT_DIR/NAME-part-K.mp4. Submitted by slurm-submit.sh, which also queues the join;
# the settings (RECORD, OUT_DIR, TIMELINE, CHUNKS, NAME) come in the environment.
#SBATCH --job-name=render
#SBATCH --cpus-per-task=4
#SBATCH --output=render-%A_%a.log
set -euo pipefail
: "${RECORD:?}" "${OUT_DIR:?}" "${TIMELINE:?}" "${CHUNKS:?}" "${SLURM_ARRAY_TASK_ID:?not in a job array}"
k=$SLURM_ARRAY_TASK_ID
# shellcheck disable=SC2086  # TIMELINE is a list of options
exec "$RECORD" --out "$OUT_DIR/${NAME:-render}-part-$k.mp4" $TIMELINE --chunk "$k/$CHUNKS"
