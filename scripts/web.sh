#!/usr/bin/env bash
# Builds a sketch into a static web page: scripts/web.sh SKETCH_DIR OUT_DIR writes
# OUT_DIR/index.html with its script and WebAssembly beside it, for any static file server.
# The sketch's sources (every .cpp in SKETCH_DIR, main included, its record program not)
# are built with emscripten against the runtime's portable part on the programmable
# renderer, in the browser's window.
# What a page cannot have (the recorder, TrueType through FreeType, GLU's tessellator,
# Poco) is not in the web build: a sketch that uses it fails to build, with one line.
# SWAYING_COLUMN_WEB_FLAGS adds to emcc's flags (-g for a page whose failures name functions).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)

if [[ $# -ne 2 ]]; then
  echo "usage: scripts/web.sh SKETCH_DIR OUT_DIR" >&2
  exit 2
fi
sketch=$1
out=$2
if [[ ! -d "$sketch" ]]; then
  echo "web.sh: no sketch folder $sketch" >&2
  exit 1
fi
sketch=$(cd "$sketch" && pwd)
shopt -s nullglob
sources=()
# record_main.cpp is a sketch's record program, whose main is the recorder's: recording
# stays on the desktop.
for source in "$sketch"/*.cpp; do
  [[ "$(basename "$source")" == record_main.cpp ]] || sources+=("$source")
done
shopt -u nullglob
if [[ ${#sources[@]} -eq 0 ]]; then
  echo "web.sh: no .cpp sources in $sketch" >&2
  exit 1
fi
if ! command -v emcc >/dev/null 2>&1; then
  echo "web.sh: emcc not found (Debian's emscripten package provides it)" >&2
  exit 1
fi

# The runtime's portable part, without what needs a library the web does not have.
runtime=(
  app/ofAppRunner.cpp app/ofRuntimeReset.cpp app/ofAppFrameLoopWindow.cpp app/ofFrameLoop.cpp
  app/ofCaptureFile.cpp app/ofSession.cpp app/ofAppBrowserWindow.cpp
  events/ofEvents.cpp
  utils/ofUtils.cpp utils/ofQuoted.cpp utils/ofMath.cpp utils/ofOutputFile.cpp
  utils/ofInputFile.cpp utils/ofBuffer.cpp
  graphics/core/ofGraphics.cpp graphics/core/ofAntiAliasing.cpp graphics/core/ofRenderer.cpp
  graphics/core/ofProgrammableBackend.cpp graphics/core/ofStroke.cpp
  graphics/shapes/ofBitmapFont.cpp graphics/shapes/ofImage.cpp graphics/shapes/ofScreenshot.cpp
  graphics/shapes/ofImageFile.cpp graphics/shapes/ofPixels.cpp graphics/shapes/ofFloatPixels.cpp
  graphics/shapes/ofMesh.cpp graphics/shapes/ofCurve.cpp graphics/shapes/ofShape.cpp
  graphics/shapes/ofPolyline.cpp
  graphics/gl/ofTexture.cpp graphics/gl/ofFbo.cpp graphics/gl/ofShader.cpp
  graphics/gl/ofShaderSource.cpp graphics/gl/ofVboMesh.cpp
  graphics/3d/of3dGraphics.cpp graphics/3d/ofCamera.cpp graphics/3d/ofOrbitCamera.cpp
  graphics/3d/ofLight.cpp graphics/3d/ofMaterial.cpp
  platform/ofPlatformExtensions.cpp platform/ofPlatformWeb.cpp platform/ofPlatformWebShaders.cpp
  platform/ofPlatformWebFixedFunction.cpp sound/ofSoundWeb.cpp
)

name=$(basename "$sketch")
[[ "$name" == src ]] && name=swaying-column
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Only the header-only libraries go on the include path, not the whole system's headers.
mkdir -p "$work/include"
ln -s /usr/include/glm "$work/include/glm"

# The web's own headers come first: the browser window stands in for GLUT's, the in-tree
# event for Poco's.
includes=(-I"$root/app/web" -I"$root/events/web")
for dir in app events utils graphics/core graphics/shapes graphics/gl graphics/3d platform sound; do
  includes+=(-I"$root/$dir")
done
includes+=(-I"$sketch" -isystem "$work/include" -isystem /usr/include/stb)
flags=(-std=c++17 -O2 ${SWAYING_COLUMN_WEB_FLAGS:-} -Wall -Wextra "-DOF_WEB_PROGRAM_NAME=\"$name\"")

objects=()
compile() {
  local source=$1 object=$2
  if ! emcc "${flags[@]}" "${includes[@]}" -c "$source" -o "$object" 2>"$object.log"; then
    # The one line: the first error, with what the web build leaves out named when it is that.
    local missing
    missing=$(grep -oE "'[^']*(ofTrueTypeFont|ofRecord|ofAppHeadlessWindow|ofVideo|Poco/[A-Za-z/]*|GL/glu|GL/glut|png|ft2build)[^']*' file not found" "$object.log" | head -1 || true)
    if [[ -n "$missing" ]]; then
      echo "web.sh: ${source#"$root"/} uses what a web page cannot have: $missing" >&2
    else
      echo "web.sh: ${source#"$root"/} does not build for the web: $(grep -m1 'error:' "$object.log")" >&2
    fi
    return 1
  fi
}
i=0
pids=()
for source in "${runtime[@]/#/$root/}" "${sources[@]}"; do
  object="$work/$i.o"
  objects+=("$object")
  compile "$source" "$object" &
  pids+=($!)
  i=$((i + 1))
  if (( ${#pids[@]} >= ${SWAYING_COLUMN_JOBS:-4} )); then
    wait "${pids[0]}" || { wait; exit 1; }
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || { wait; exit 1; }; done

# Debian keeps the JavaScript modules emscripten runs its optimiser with here.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
link=(-O2 ${SWAYING_COLUMN_WEB_FLAGS:-} -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1)
if [[ -d "$sketch/data" ]]; then
  link+=(--embed-file "$sketch/data@/data")
fi
if ! emcc "${objects[@]}" "${link[@]}" -o "$out/index.js" 2>"$work/link.log"; then
  echo "web.sh: the page does not link: $(grep -m1 -E 'error|undefined' "$work/link.log")" >&2
  exit 1
fi
# The page is written here rather than by emscripten, whose HTML minifier fails on Debian.
sed "s|{{{ SCRIPT }}}|<script src=\"index.js\"></script>|; s|<title>.*</title>|<title>$name</title>|" \
  "$root/scripts/web-shell.html" >"$out/index.html"
echo "web.sh: $out/index.html"
