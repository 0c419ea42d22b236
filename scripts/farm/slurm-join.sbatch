#!/usr/bin/env bash
# Joins the chunks slurm-render.sbatch made into OUT_DIR/NAME.mp4; queued by
# slurm-submit.sh to start once every task of the array has succeeded.
#SBATCH --job-name=render-join
#SBATCH --cpus-per-task=1
#SBATCH --output=render-join-%j.log
set -euo pipefail
: "${RECORD:?}" "${OUT_DIR:?}" "${CHUNKS:?}"
name=${NAME:-render}
parts=()
for ((k = 0; k < CHUNKS; k++)); do parts+=("$OUT_DIR/$name-part-$k.mp4"); done
exec "$RECORD" --join "$OUT_DIR/$name.mp4" "${parts[@]}"
