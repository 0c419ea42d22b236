#!/usr/bin/env bash
# Installs the Debian packages this project needs, only those that are missing.
#   scripts/install-deps.sh          what building and running the program needs
#   scripts/install-deps.sh --test   also what the tests and benchmarks need
set -euo pipefail

packages=(cmake g++ make pkg-config freeglut3-dev libglu1-mesa-dev libx11-dev libpoco-dev
          xvfb x11-utils xdotool imagemagick zlib1g-dev
          libegl-dev libavcodec-dev libavformat-dev libavutil-dev libswscale-dev
          libpng-dev libstb-dev)
if [[ "${1:-}" == "--test" ]]; then
  packages+=(googletest libgtest-dev libbenchmark-dev libxtst-dev
             valgrind gnuplot-nox ffmpeg)
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
