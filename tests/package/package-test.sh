#!/usr/bin/env bash
# Proves the installed package from the outside, one step per ctest test:
#   package-test.sh install     installs the top-level build into PREFIX (wiped first)
#   package-test.sh cmake       copies the example out of the tree, builds it with CMake
#                               against PREFIX, drives it on a private Xvfb and records it
#                               with its record program
#   package-test.sh make        the same with the example's Makefile and pkg-config
#   package-test.sh components  configures sketches against PREFIX that ask for one
#                               component each, and one that asks for a component the
#                               package does not have
#   package-test.sh deb         makes the Debian packages with cpack, extracts them into a
#                               scratch folder (no system install), checks what each holds
#                               and depends on, builds the example against the extracted
#                               prefix, runs and records it, and runs the packaged program
# The cmake and make steps also build a sketch that includes <swaying-column/ofMain.h>.
# Settings come from the environment (set by tests/package/CMakeLists.txt):
#   PREFIX BUILD_DIR SOURCE_DIR CHECK CMAKE CPACK CMAKE_GENERATOR CMAKE_MAKE_PROGRAM CXX
#   BUILD_TYPE, and CXXFLAGS and LDFLAGS for a sanitized build
set -euo pipefail

mode=${1:?usage: $0 install|cmake|make|components|deb}
# The example to build: mouse-trail unless EXAMPLE_DIR names another; its program is
# named after its folder.
example=${EXAMPLE_DIR:-$SOURCE_DIR/examples/mouse-trail}
example_name=$(basename "$example")
include_forms=$SOURCE_DIR/tests/package/include-forms

step() { echo "--- $*"; }
fail() { echo "$*" >&2; exit 1; }

# Copies sketch folder $1 to $2 and builds it there with CMake against prefix $3, which
# must be where the package is found.
build_with_cmake() {
  local src=$1 build=$2/build prefix=$3 found
  cp -R "$src" "$2"
  step "configure $(basename "$src") against $prefix"
  "$CMAKE" -S "$2" -B "$build" -G "$CMAKE_GENERATOR" \
    ${CMAKE_MAKE_PROGRAM:+-DCMAKE_MAKE_PROGRAM="$CMAKE_MAKE_PROGRAM"} \
    -DCMAKE_CXX_COMPILER="$CXX" -DCMAKE_BUILD_TYPE="$BUILD_TYPE" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_PACKAGE_NO_PACKAGE_REGISTRY=ON
  found=$(sed -n 's/^SwayingColumn_DIR:PATH=//p' "$build/CMakeCache.txt")
  [[ "$found" == "$prefix"/lib*/cmake/SwayingColumn ]] ||
    fail "found the package in '$found', not in $prefix"
  step "build $(basename "$src")"
  "$CMAKE" --build "$build"
}

# Builds the example in $1 and the include-forms sketch in $2 with pkg-config against $3.
build_with_make() {
  local src=$1 forms=$2 pc_path
  pc_path=$(echo "$3"/lib*/pkgconfig)
  cp -R "$example" "$src"
  cp -R "$include_forms" "$forms"
  step "build the example with make and pkg-config"
  PKG_CONFIG_PATH=$pc_path make -C "$src" CXX="$CXX"
  step "build include-forms with pkg-config"
  # shellcheck disable=SC2046,SC2086  # the flags are lists of words
  "$CXX" ${CXXFLAGS:-} $(PKG_CONFIG_PATH=$pc_path pkg-config --cflags swaying-column) \
    -o "$forms/include-forms" "$forms/include_forms.cpp" ${LDFLAGS:-} \
    $(PKG_CONFIG_PATH=$pc_path pkg-config --libs swaying-column)
}

# Records three frames of example $1 headless with its record program, into folder $2,
# for an example that has one.
record_example() {
  [ -f "$example/record.cpp" ] || return 0
  step "record the example headless"
  "$1-record" --out "$2/trail.png" --frames 3 --size 320x240 --threads 2
  [ -f "$2/trail-00002.png" ] || fail "the record program wrote no frames"
  step "replay a captured session into a video"
  printf '%s\n' 'swaying-column capture 1' 'seed 1' 'size 320 240' 'start 0 0' 'draw 0 0' \
    'mouse-moved 1 10 40 40' 'update 1 16' 'draw 1 16' 'update 2 33' 'draw 2 33' 'end escape' \
    >"$2/session.txt"
  "$1-record" --replay "$2/session.txt" --out "$2/session.mp4"
  [ -s "$2/session.mp4" ] || fail "the replay wrote no video"
  expect_no_glx "$1-record"
}

# A record program needs no window system: it must not load GLX.
expect_no_glx() {
  if ldd "$1" | grep -q 'libGLX'; then
    fail "$(basename "$1") loads GLX: $(ldd "$1" | grep libGLX)"
  fi
}

# Configures a sketch in folder $1 whose CMakeLists.txt asks for the package with
# COMPONENTS $2 and then runs the checks $3, against PREFIX; the configuration's status
# is the function's.
configure_components() {
  mkdir -p "$1"
  cat >"$1/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.18)
project(components LANGUAGES CXX)
find_package(SwayingColumn 0.1 REQUIRED COMPONENTS $2)
$3
EOF
  "$CMAKE" -S "$1" -B "$1/build" -G "$CMAKE_GENERATOR" \
    ${CMAKE_MAKE_PROGRAM:+-DCMAKE_MAKE_PROGRAM="$CMAKE_MAKE_PROGRAM"} \
    -DCMAKE_CXX_COMPILER="$CXX" -DCMAKE_PREFIX_PATH="$PREFIX" \
    -DCMAKE_FIND_PACKAGE_NO_PACKAGE_REGISTRY=ON >"$1/log" 2>&1
}

# CMake code that fails the configuration unless target $1 exists (yes) or not (no).
expect_target() {
  if [ "$2" = yes ]; then
    echo "if(NOT TARGET $1)
  message(FATAL_ERROR \"$1 is missing\")
endif()"
  else
    echo "if(TARGET $1)
  message(FATAL_ERROR \"$1 is there, which the component does not need\")
endif()"
  fi
}

# The Debian package that owns file $1 on this system.
owner_of() {
  local path
  path=$(readlink -f "$1")
  { dpkg -S "$1" 2>/dev/null || dpkg -S "$path" 2>/dev/null || dpkg -S "${path#/usr}"; } |
    head -n 1 | cut -d: -f1
}

# Fails unless the Depends field of package file $1 names package $2 (alone or as an
# alternative); $3 says what needs it.
expect_depends() {
  local depends
  depends=$(dpkg-deb -f "$1" Depends | tr ',|' '\n\n' | sed 's/(.*)//; s/ //g')
  grep -qx "$2" <<<"$depends" ||
    fail "$(basename "$1") does not depend on $2, which $3 needs (Depends: $(dpkg-deb -f "$1" Depends))"
}

# Fails unless the files of package file $1 are exactly the lines of $2, in any order.
expect_files() {
  local listed
  listed=$(dpkg-deb -c "$1" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort)
  [ "$listed" = "$(tr ' ' '\n' <<<"$2" | sort)" ] ||
    fail "$(basename "$1") holds:"$'\n'"$listed"$'\n'"expected:"$'\n'"$2"
}

check_dev_package() {
  local deb=$1 module poco_dir
  step "what $(basename "$deb") holds and needs"
  expect_files "$deb" "$(cd "$PREFIX" && find include lib -type f | sed 's|^|usr/|')"
  # Every pkg-config module the .pc files require but their own, and Poco's CMake
  # configuration.
  for module in $(sed -n 's/^Requires: *//p' "$PREFIX"/lib*/pkgconfig/*.pc | tr ' ' '\n' |
                  grep -v '^swaying-column' | sort -u); do
    expect_depends "$deb" "$(owner_of "$(pkg-config --variable=pcfiledir "$module")/$module.pc")" \
      "pkg-config module $module"
  done
  poco_dir=$(sed -n 's/^PocoFoundation_DIR:PATH=//p' "$BUILD_DIR/CMakeCache.txt")
  expect_depends "$deb" "$(owner_of "$poco_dir/PocoFoundationConfig.cmake")" "Poco Foundation"
}

# Package file $1 holds the programs in bin folder $2.
check_program_package() {
  local deb=$1 bin=$2 program needed path
  step "what $(basename "$deb") holds and needs"
  expect_files "$deb" "usr/bin/swaying-column usr/bin/swaying-column-record usr/bin/swaying-column-live"
  # Every shared library each program names, as the dynamic loader finds it here, and
  # libEGL, which the record program loads itself.
  for program in "$bin/swaying-column" "$bin/swaying-column-record" "$bin/swaying-column-live"; do
    for needed in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
      # The dynamic loader itself (named by the live host, whose exported code asks it for
      # thread-local storage) is libc6's, and ldd lists it without a path to resolve.
      [[ "$needed" == ld-linux* ]] && continue
      path=$(ldd "$program" | awk -v lib="$needed" '$1 == lib {print $3}')
      [ -n "$path" ] || fail "ldd does not resolve $needed"
      expect_depends "$deb" "$(owner_of "$path")" "$needed"
    done
  done
  expect_depends "$deb" libegl1 "the record program"
}

case "$mode" in
install)
  rm -rf "$PREFIX"
  step "install into the scratch prefix"
  "$CMAKE" --install "$BUILD_DIR" --prefix "$PREFIX"
  for f in lib/libofruntime.a include/swaying-column/ofMain.h bin/swaying-column \
           bin/swaying-column-record bin/swaying-column-live \
           lib/cmake/SwayingColumn/SwayingColumnConfig.cmake \
           lib/cmake/SwayingColumn/SwayingColumnConfigVersion.cmake \
           lib/pkgconfig/swaying-column.pc \
           lib/libofrecord.a include/swaying-column/ofRecordMain.h \
           lib/pkgconfig/swaying-column-record.pc \
           lib/libofpanel.a include/swaying-column/ofPanel.h include/swaying-column/ofParameter.h \
           lib/pkgconfig/swaying-column-panel.pc; do
    [ -f "$PREFIX/$f" ] || fail "missing from the install: $f"
  done
  for f in lib/libofcore.a lib/cmake/SwayingColumn/SwayingColumn-core-targets.cmake \
           lib/cmake/SwayingColumn/SwayingColumn-runtime-targets.cmake \
           lib/cmake/SwayingColumn/SwayingColumn-record-targets.cmake; do
    [ -f "$PREFIX/$f" ] || fail "missing from the install: $f"
  done
  for f in ofPlatform.h ofFrameLoop.h ofAppRunnerState.h ofGraphicsState.h \
           ofAppGlutWindowCallbacks.h ofDrawingTarget.h ofRecorderRing.h ofProgressBar.h \
           ofPlatformLostDisplay.h ofScreenshot.h ofGifPalette.h ofRenderer.h; do
    [ ! -e "$PREFIX/include/swaying-column/$f" ] || fail "internal header installed: $f"
  done
  expect_no_glx "$PREFIX/bin/swaying-column-record"
  # An installed file that names the source or build tree would only work beside it.
  if grep -rlF -e "$SOURCE_DIR" -e "$BUILD_DIR" "$PREFIX/lib/cmake" "$PREFIX/lib/pkgconfig" "$PREFIX/include"; then
    fail "the files above refer to the source or build tree"
  fi
  ;;
cmake | make)
  [ -d "$PREFIX/lib/cmake/SwayingColumn" ] || fail "nothing installed in $PREFIX"
  work=$(mktemp -d -t swaying-column-package.XXXXXX)
  trap 'rm -rf "$work"' EXIT
  if [ "$mode" = cmake ]; then
    build_with_cmake "$example" "$work/src" "$PREFIX"
    build_with_cmake "$include_forms" "$work/forms" "$PREFIX"
    program=$work/src/build/$example_name
    forms=$work/forms/build/include-forms
  else
    build_with_make "$work/src" "$work/forms" "$PREFIX"
    program=$work/src/$example_name
    forms=$work/forms/include-forms
  fi
  step "run include-forms"
  "$forms"
  step "run the example"
  "$CHECK" "$program"
  record_example "$program" "$work"
  ;;
components)
  [ -d "$PREFIX/lib/cmake/SwayingColumn" ] || fail "nothing installed in $PREFIX"
  work=$(mktemp -d -t swaying-column-components.XXXXXX)
  trap 'rm -rf "$work"' EXIT
  step "COMPONENTS runtime: the GLUT window, and nothing of EGL or FFmpeg"
  configure_components "$work/runtime" runtime "$(expect_target SwayingColumn::runtime yes)
$(expect_target SwayingColumn::record no)
$(expect_target PkgConfig::RECORD_DEPS no)" || fail "$(cat "$work/runtime/log")"
  step "COMPONENTS record: the recorder, and nothing of GLUT or Xlib"
  configure_components "$work/record" record "$(expect_target SwayingColumn::record yes)
$(expect_target SwayingColumn::runtime no)
$(expect_target GLUT::GLUT no)
$(expect_target X11::X11 no)" || fail "$(cat "$work/record/log")"
  step "COMPONENTS of both"
  configure_components "$work/both" "runtime record" "$(expect_target SwayingColumn::runtime yes)
$(expect_target SwayingColumn::record yes)" || fail "$(cat "$work/both/log")"
  step "a component the package lacks fails the configuration"
  if configure_components "$work/none" nonesuch ""; then
    fail "COMPONENTS nonesuch was accepted"
  fi
  grep -q "SwayingColumn" "$work/none/log" || fail "no word of the package: $(cat "$work/none/log")"
  ;;
deb)
  if ! command -v dpkg-deb >/dev/null; then
    echo "dpkg-deb not found: no Debian packages to make here"
    exit 77
  fi
  [ -d "$PREFIX/lib/cmake/SwayingColumn" ] || fail "nothing installed in $PREFIX"
  work=$(mktemp -d -t swaying-column-deb.XXXXXX)
  trap 'rm -rf "$work"' EXIT
  step "make the Debian packages"
  (cd "$BUILD_DIR" && "$CPACK" -G DEB -B "$work/packages")
  dev=$(echo "$work"/packages/swaying-column-dev_*.deb)
  program_deb=$(echo "$work"/packages/swaying-column_*.deb)
  [ -f "$dev" ] && [ -f "$program_deb" ] || fail "cpack made: $(ls "$work/packages")"
  step "extract them into a scratch root"
  dpkg-deb -x "$dev" "$work/root"
  dpkg-deb -x "$program_deb" "$work/root"
  check_dev_package "$dev"
  check_program_package "$program_deb" "$work/root/usr/bin"
  build_with_cmake "$example" "$work/src" "$work/root/usr"
  step "run the example built against the extracted prefix"
  "$CHECK" "$work/src/build/mouse-trail"
  record_example "$work/src/build/mouse-trail" "$work"
  step "run the packaged program"
  "$SOURCE_DIR/scripts/xvfb-screenshot.sh" "$work/root/usr/bin/swaying-column" \
    "$work/program.png" 1
  step "run the packaged record program"
  "$work/root/usr/bin/swaying-column-record" --out "$work/packaged.png" --frames 2 --size 64x48
  [ -f "$work/packaged-00001.png" ] || fail "the packaged record program wrote no frames"
  ;;
*)
  echo "usage: $0 install|cmake|make|components|deb" >&2
  exit 2
  ;;
esac
