# shellcheck shell=bash disable=SC2034  # SC_* are read by the scripts that source this
# Sourced by the scripts that build this project: where its root is, how many jobs to
# run, and the one way a script configures and builds a tree of its own.
#
#   SC_ROOT   the project's root
#   SC_JOBS   parallel jobs for building and for ctest: SWAYING_COLUMN_JOBS, else nproc
#   sc_build [--quiet] DIR [CMAKE-OPTION...] [-- TARGET...]
#             configures the project in build folder DIR (relative to the root) with the
#             options, quietly, then builds TARGETs (all without any); --quiet hides the
#             build's output too, which then shows only if the build fails

SC_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SC_JOBS=${SWAYING_COLUMN_JOBS:-$(nproc)}

sc_build() {
  local quiet=no dir options=() targets=() log status=0
  [ "$1" != --quiet ] || { quiet=yes; shift; }
  dir=$SC_ROOT/$1
  shift
  while [ $# -gt 0 ] && [ "$1" != -- ]; do options+=("$1"); shift; done
  [ $# -eq 0 ] || { shift; targets=("$@"); }
  cmake -S "$SC_ROOT" -B "$dir" "${options[@]}" >/dev/null
  if [ "$quiet" = no ]; then
    cmake --build "$dir" -j "$SC_JOBS" ${targets[@]+--target "${targets[@]}"}
    return
  fi
  log=$(mktemp -t swaying-column-build.XXXXXX)
  cmake --build "$dir" -j "$SC_JOBS" ${targets[@]+--target "${targets[@]}"} >"$log" 2>&1 ||
    status=$?
  [ "$status" -eq 0 ] || cat "$log" >&2
  rm -f "$log"
  return "$status"
}
