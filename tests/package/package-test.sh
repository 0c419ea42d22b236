#!/usr/bin/env bash
# Proves the installed package from the outside, one step per ctest test:
#   package-test.sh install     installs the top-level build into PREFIX (wiped first)
#   package-test.sh cmake       copies the example out of the tree, builds it with CMake
#                               against PREFIX, drives it on a private Xvfb and records it
#                               with its record program
#   package-test.sh make        the same with the example's Makefile and pkg-config
# Settings come from the environment (set by tests/package/CMakeLists.txt):
#   PREFIX BUILD_DIR EXAMPLE_DIR CHECK CMAKE CMAKE_GENERATOR CMAKE_MAKE_PROGRAM CXX BUILD_TYPE
set -euo pipefail

mode=${1:?usage: $0 install|cmake|make}

step() { echo "--- $*"; }

case "$mode" in
install)
  rm -rf "$PREFIX"
  step "install into the scratch prefix"
  "$CMAKE" --install "$BUILD_DIR" --prefix "$PREFIX"
  for f in lib/libofruntime.a include/swaying-column/ofMain.h \
           lib/cmake/SwayingColumn/SwayingColumnConfig.cmake \
           lib/cmake/SwayingColumn/SwayingColumnConfigVersion.cmake \
           lib/cmake/SwayingColumn/SwayingColumnTargets.cmake \
           lib/pkgconfig/swaying-column.pc \
           lib/libofrecord.a include/swaying-column/ofRecordMain.h \
           lib/pkgconfig/swaying-column-record.pc; do
    [ -f "$PREFIX/$f" ] || { echo "missing from the install: $f" >&2; exit 1; }
  done
  for f in ofPlatform.h ofAppGlutWindowState.h; do
    [ ! -e "$PREFIX/include/swaying-column/$f" ] || { echo "internal header installed: $f" >&2; exit 1; }
  done
  # An installed file that names the source or build tree would only work beside it.
  src=$(cd "$EXAMPLE_DIR/../.." && pwd)
  if grep -rlF -e "$src" -e "$BUILD_DIR" "$PREFIX/lib/cmake" "$PREFIX/lib/pkgconfig" "$PREFIX/include"; then
    echo "the files above refer to the source or build tree" >&2
    exit 1
  fi
  ;;
cmake | make)
  [ -d "$PREFIX/lib/cmake/SwayingColumn" ] || { echo "nothing installed in $PREFIX" >&2; exit 1; }
  work=$(mktemp -d -t swaying-column-package.XXXXXX)
  trap 'rm -rf "$work"' EXIT
  cp -R "$EXAMPLE_DIR" "$work/src"
  if [ "$mode" = cmake ]; then
    step "configure the example against the prefix"
    "$CMAKE" -S "$work/src" -B "$work/build" -G "$CMAKE_GENERATOR" \
      ${CMAKE_MAKE_PROGRAM:+-DCMAKE_MAKE_PROGRAM="$CMAKE_MAKE_PROGRAM"} \
      -DCMAKE_CXX_COMPILER="$CXX" -DCMAKE_BUILD_TYPE="$BUILD_TYPE" \
      -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_PACKAGE_NO_PACKAGE_REGISTRY=ON
    found=$(sed -n 's/^SwayingColumn_DIR:PATH=//p' "$work/build/CMakeCache.txt")
    [ "$found" = "$PREFIX/lib/cmake/SwayingColumn" ] ||
      { echo "found the package in '$found', not in the prefix" >&2; exit 1; }
    step "build the example"
    "$CMAKE" --build "$work/build"
    program=$work/build/$(basename "$EXAMPLE_DIR")
  else
    step "build the example with make and pkg-config"
    PKG_CONFIG_PATH="$PREFIX/lib/pkgconfig" make -C "$work/src" CXX="$CXX"
    program=$work/src/$(basename "$EXAMPLE_DIR")
  fi
  step "run the example"
  "$CHECK" "$program"
  # An example with a record program has it built beside the program.
  if [ -f "$work/src/record.cpp" ]; then
    step "record the example headless"
    "$program-record" --out "$work/frames.png" --frames 3 --size 320x240
    [ -f "$work/frames-00002.png" ] || { echo "the record program wrote no frames" >&2; exit 1; }
  fi
  ;;
*)
  echo "usage: $0 install|cmake|make" >&2
  exit 2
  ;;
esac
