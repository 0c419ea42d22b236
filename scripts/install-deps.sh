#!/usr/bin/env bash
# Installs the Debian packages this project needs, only those that are missing.
#   scripts/install-deps.sh          what building and running the program needs
#   scripts/install-deps.sh --test   also what the tests and benchmarks need
# Made for Debian 12. Where there is no dpkg, it checks for what the packages bring (the
# commands, pkg-config modules, headers and libraries the build and tests use) and goes on
# if all is there; otherwise it names what is missing in one line and fails.
set -euo pipefail

# Each entry: a Debian package, then what shows, without dpkg, that what it brings is here,
# all of which must hold: cmd:COMMAND, pc:PKG-CONFIG-MODULE, header:PATH (found by the C++
# compiler) or lib:NAME (libNAME for the linker). "-": needed on Debian alone.
needs=(
  "cmake            cmd:cmake"
  "g++              cmd:c++"
  "make             cmd:make"
  "pkg-config       cmd:pkg-config"
  "freeglut3-dev    header:GL/glut.h pc:glut"
  "libglu1-mesa-dev header:GL/glu.h pc:glu"
  "libgl-dev        pc:gl"
  "libglx-dev       pc:glx"
  "libopengl-dev    pc:opengl"
  "libx11-dev       pc:x11"
  "libpoco-dev      header:Poco/FIFOEvent.h lib:PocoFoundation"
  "xvfb             cmd:Xvfb"
  "util-linux       cmd:setsid"
  "x11-utils        cmd:xwininfo cmd:xdpyinfo"
  "xdotool          cmd:xdotool"
  "imagemagick      cmd:import cmd:convert"
  "zlib1g-dev       pc:zlib"
  "libegl-dev       pc:egl"
  "libavcodec-dev   pc:libavcodec"
  "libavformat-dev  pc:libavformat"
  "libavutil-dev    pc:libavutil"
  "libswscale-dev   pc:libswscale"
  "libswresample-dev pc:libswresample"
  "libasound2-dev   pc:alsa"
  "libpng-dev       pc:libpng"
  "libstb-dev       header:stb/stb_image_write.h"
  "libfreetype-dev  pc:freetype2"
  "libfontconfig-dev pc:fontconfig"
  "fonts-dejavu-core -"
  "libglm-dev       header:glm/glm.hpp"
  "libimgui-dev     pc:imgui"
)
if [[ "${1:-}" == "--test" ]]; then
  needs+=(
    "googletest       -"
    "libgtest-dev     header:gtest/gtest.h lib:gtest"
    "libbenchmark-dev header:benchmark/benchmark.h lib:benchmark"
    "libxtst-dev      pc:xtst"
    "valgrind         cmd:valgrind"
    "gnuplot-nox      cmd:gnuplot"
    "ffmpeg           cmd:ffmpeg cmd:ffprobe"
    "parallel         cmd:parallel"
    "slurm-wlm        cmd:slurmctld cmd:slurmd cmd:sbatch"
    "munge            cmd:munged"
    "dpkg-dev         -"
    "file             -"
    "emscripten       cmd:emcc"
    "node-acorn       -"
    "chromium         cmd:chromium"
  )
fi

# Whether one check holds; a check of a missing tool fails, and the tool is named too.
holds() {
  local kind=${1%%:*} what=${1#*:}
  case "$kind" in
  cmd) command -v "$what" >/dev/null ;;
  pc) command -v pkg-config >/dev/null && pkg-config --exists "$what" ;;
  header) printf '#include <%s>\n' "$what" | c++ -E -x c++ - >/dev/null 2>&1 ;;
  lib) [[ $(c++ -print-file-name="lib$what.so" 2>/dev/null) == /* ]] ||
       [[ $(c++ -print-file-name="lib$what.a" 2>/dev/null) == /* ]] ;;
  -) true ;;
  esac
}

describe() {
  case "${1%%:*}" in
  cmd) echo "command ${1#*:}" ;;
  pc) echo "pkg-config module ${1#*:}" ;;
  header) echo "header <${1#*:}>" ;;
  lib) echo "library lib${1#*:}" ;;
  esac
}

missing=()      # Debian packages
not_found=()    # what was looked for, where there is no dpkg
for entry in "${needs[@]}"; do
  read -r package checks <<<"$entry"
  if command -v dpkg-query >/dev/null; then
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
    continue
  fi
  found=yes
  for check in $checks; do
    holds "$check" || { found=no; not_found+=("$(describe "$check")"); }
  done
  [[ $found == yes ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if ! command -v apt-get >/dev/null; then
  list=$(printf '%s, ' "${not_found[@]}")
  list=${list%, }
  echo "install-deps.sh: ${list:+not found: $list; }install what these Debian packages" \
       "bring: ${missing[*]} (no apt-get here)" >&2
  exit 1
fi
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
