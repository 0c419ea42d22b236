#!/usr/bin/env bash
# Queues a chunked render on Slurm: a job array of CHUNKS tasks (slurm-render.sbatch) and
# a join (slurm-join.sbatch) that waits for all of them to succeed. Settings as for
# render-parallel.sh: RECORD, OUT_DIR, TIMELINE, CHUNKS (default 16), NAME. Any arguments
# go to both sbatch calls (--partition=render, --time=2:00:00, ...). Prints the two job ids.
#   slurm-submit.sh --retry K[,K...] JOIN_JOB [sbatch options]
# renders only those chunks again, in a new array, and queues a new join after it (the
# old join, whose dependency can no longer be met, is cancelled).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
: "${RECORD:?}" "${OUT_DIR:?}" "${TIMELINE:?}"
export CHUNKS=${CHUNKS:-16} NAME=${NAME:-render} RECORD OUT_DIR TIMELINE

tasks=0-$((CHUNKS - 1))
if [[ "${1:-}" == "--retry" ]]; then
  tasks=${2:?which chunks} old_join=${3:?the join job to replace}
  shift 3
  scancel "$old_join" 2>/dev/null || true
fi
# The log files go to OUT_DIR, which every node sees.
render=$(sbatch --parsable --export=ALL --chdir="$OUT_DIR" --array="$tasks" "$@" \
  "$here/slurm-render.sbatch")
join=$(sbatch --parsable --export=ALL --chdir="$OUT_DIR" --dependency="afterok:$render" \
  --kill-on-invalid-dep=yes "$@" "$here/slurm-join.sbatch")
echo "$render $join"
