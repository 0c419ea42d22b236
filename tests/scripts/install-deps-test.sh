#!/usr/bin/env bash
# scripts/install-deps.sh on a system without dpkg: every tool it may call is there except
# dpkg, dpkg-query and apt-get (the PATH is a scratch folder of links to this machine's
# tools), less what each case hides. Where all is found it goes on; where something is
# missing it names it in one line and fails, or, with an apt-get, installs its package.
# Usage: install-deps-test.sh INSTALL-DEPS
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=cases.sh
. "$here/cases.sh"

script=$1
work=$(mktemp -d -t install-deps-test.XXXXXX)
trap 'rm -rf "$work"' EXIT

# A bin folder of links to every command on this PATH but dpkg's and apt's, made once:
# each case copies it and takes out what it hides.
base_bin=$work/base-bin
mkdir -p "$base_bin"
IFS=: read -ra path_dirs <<<"$PATH"
for ((i = ${#path_dirs[@]} - 1; i >= 0; i--)); do   # the first on PATH wins
  [ -d "${path_dirs[i]}" ] && ln -sf "${path_dirs[i]}"/* "$base_bin/" 2>/dev/null || true
done
rm -f "$base_bin"/dpkg "$base_bin"/dpkg-query "$base_bin"/apt-get "$base_bin"/apt

make_bin() {
  local bin=$1 name
  shift
  mkdir -p "$(dirname "$bin")"
  cp -a "$base_bin" "$bin"
  for name in "$@"; do rm -f "$bin/$name"; done
}

# A pkg-config search path with every module of this machine's but those named.
make_pc_dir() {
  local dir=$1 pc module
  shift
  mkdir -p "$dir"
  for pc in $(pkg-config --variable pc_path pkg-config | tr : ' '); do
    for module in "$pc"/*.pc; do
      [ -e "$module" ] || continue
      case " $* " in *" $(basename "$module" .pc) "*) continue ;; esac
      [ -e "$dir/${module##*/}" ] || ln -s "$module" "$dir/${module##*/}"
    done
  done
}

# One case: NAME, the script's argument ("" or --test), the expected exit status ("fail"
# for any but 0), the text its one line of errors must hold ("" for no output at all), the
# package apt-get must be asked for ("" for no call), the hidden commands and pkg-config
# modules (pc:NAME).
check() {
  local name=$1 arg=$2 expect=$3 text=$4 apt_package=$5 hidden=() modules=() item status=0
  shift 5
  for item in "$@"; do
    case "$item" in pc:*) modules+=("${item#pc:}") ;; *) hidden+=("$item") ;; esac
  done
  local dir="$work/$name"
  make_bin "$dir/bin" "${hidden[@]}"
  make_pc_dir "$dir/pc" "${modules[@]}"
  if [ -n "$apt_package" ]; then
    # Records how it is called, as root would run it.
    printf '#!/bin/sh\necho "$*" >>"%s"\n' "$dir/apt.log" >"$dir/bin/apt-get"
    chmod +x "$dir/bin/apt-get"
    rm -f "$dir/bin/id"
    printf '#!/bin/sh\necho 0\n' >"$dir/bin/id"
    chmod +x "$dir/bin/id"
  fi
  PATH=$dir/bin PKG_CONFIG_LIBDIR=$dir/pc PKG_CONFIG_PATH='' \
    "$dir/bin/bash" "$script" $arg >"$dir/out" 2>"$dir/err" || status=$?
  local why=""
  if [ "$expect" = fail ]; then
    [ "$status" -ne 0 ] || why="exited 0"
  else
    [ "$status" -eq "$expect" ] || why="exited $status, not $expect"
  fi
  if [ -z "$text" ]; then
    [ ! -s "$dir/err" ] || why="$why; wrote to stderr"
  else
    [ "$(wc -l <"$dir/err")" -eq 1 ] || why="$why; stderr is not one line"
    grep -qF -- "$text" "$dir/err" || why="$why; stderr lacks '$text'"
  fi
  if [ -n "$apt_package" ]; then
    grep -qE "^install .* $apt_package\$" "$dir/apt.log" 2>/dev/null ||
      why="$why; apt-get was not asked to install just $apt_package"
  fi
  case_result "$name" "$why" "$dir/out" "$dir/err"
}

# name                  argument  status  error line holds                      apt-get   hidden
check all-found         ""        0       ""                                    ""
check all-found-test    --test    0       ""                                    ""
check no-xdotool        ""        fail    "not found: command xdotool; install what these Debian packages bring: xdotool (no apt-get" \
                                                                                ""        xdotool
check no-egl-module     ""        fail    "not found: pkg-config module egl; install what these Debian packages bring: libegl-dev" \
                                                                                ""        pc:egl
check no-compiler       ""        fail    "command c++, header <GL/glut.h>"    ""        c++
check test-only-absent  ""        0       ""                                    ""        valgrind
check test-tool-absent  --test    fail    "not found: command valgrind;"       ""        valgrind
check apt-installs      ""        0       ""                                    xdotool   xdotool

cases_done
