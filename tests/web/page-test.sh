#!/usr/bin/env bash
# The web pages in headless chromium: the column's page at a fixed time has every dot where
# the column's formula puts it, and a key, a mouse button and Escape sent to a page reach
# the sketch's hooks and end its loop. Pages are served on the loopback by a server the
# test starts and stops by its pid.
set -euo pipefail
root=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
skip=77

for tool in emcc chromium python3; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is not installed (scripts/install-deps.sh --test installs it)"
    exit $skip
  fi
done

work=$(mktemp -d)
server=
cleanup() {
  if [[ -n "$server" ]]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Bad commands: one line naming what is wrong, a non-zero status, no page written.
mkdir -p "$work/empty" "$work/recording"
printf '#include "ofRecorder.h"\nint main() { return 0; }\n' >"$work/recording/main.cpp"
bad_cases=(
  "usage:|"
  "no sketch folder|$work/missing $work/out1"
  "no .cpp sources|$work/empty $work/out2"
  "cannot have|$work/recording $work/out3"
)
for case in "${bad_cases[@]}"; do
  expect=${case%%|*}
  read -r -a args <<<"${case#*|}"
  if "$root/scripts/web.sh" "${args[@]}" >"$work/bad.out" 2>"$work/bad.err"; then
    fail "web.sh ${args[*]} succeeded"
  fi
  [[ $(wc -l <"$work/bad.err") -eq 1 ]] && grep -q "$expect" "$work/bad.err" ||
    fail "web.sh ${args[*]} said: $(cat "$work/bad.err")"
  for out in "$work"/out*; do
    [[ ! -e "$out/index.html" ]] || fail "web.sh ${args[*]} wrote a page"
  done
done

"$root/scripts/web.sh" "$root/src" "$work/site/column" >/dev/null
"$root/scripts/web.sh" "$here/key_sketch" "$work/site/keys" >/dev/null

# The key page sends its input once the sketch has drawn a frame.
python3 - "$work/site/keys/index.html" <<'PY'
import sys
path = sys.argv[1]
page = open(path).read()
driver = """<script>
var sent = false, shown = Module.print;
Module.print = function (text) {
  shown(text);
  if (sent || !/frames drawn/.test(text)) return;
  sent = true;
  // After the line is out, not inside the sketch's own print.
  setTimeout(send, 0);
};
function send() {
  var canvas = document.getElementById("canvas"), box = canvas.getBoundingClientRect();
  window.dispatchEvent(new KeyboardEvent("keydown", {key: "a"}));
  window.dispatchEvent(new KeyboardEvent("keyup", {key: "a"}));
  window.dispatchEvent(new KeyboardEvent("keydown", {key: "ArrowLeft"}));
  canvas.dispatchEvent(new MouseEvent("mousedown", {clientX: box.left + 10, clientY: box.top + 20, button: 2}));
  window.dispatchEvent(new KeyboardEvent("keydown", {key: "Escape"}));
}
</script>
"""
open(path, "w").write(page.replace('<script src="index.js">', driver + '<script src="index.js">'))
PY

python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$work/site" >"$work/server.log" 2>&1 &
server=$!
port=
for _ in $(seq 1 200); do
  port=$(grep -oE 'port [0-9]+' "$work/server.log" | head -1 | cut -d' ' -f2 || true)
  [[ -n "$port" ]] && break
  kill -0 "$server" 2>/dev/null || fail "the page server did not start: $(cat "$work/server.log")"
  sleep 0.05
done
[[ -n "$port" ]] || fail "the page server named no port"

# Chromium's virtual time runs the page's frames as fast as it can draw them; the page's
# own line then says a frame was drawn before the picture is taken.
browse() {
  local url=$1 log=$2
  shift 2
  timeout 120 chromium --headless --no-sandbox --use-angle=swiftshader --enable-unsafe-swiftshader \
    --disable-gpu-sandbox --no-first-run --user-data-dir="$work/profile-$RANDOM" \
    --enable-logging=stderr --v=0 --window-size=1024,768 --virtual-time-budget=4000 "$@" \
    "http://127.0.0.1:$port/$url" 2>"$log" >/dev/null || true
  grep 'CONSOLE' "$log" | sed 's/^[^"]*//' >"$log.console" || true
}

browse "column/index.html?t=2" "$work/column.log" --screenshot="$work/column.png"
grep -q "swaying-column: [0-9]* frames drawn" "$work/column.log.console" ||
  fail "the column's page drew no frame; its console: $(head -5 "$work/column.log.console")"
[[ -s "$work/column.png" ]] || fail "chromium took no screenshot of the column's page"
python3 "$here/page_check.py" "$work/column.png" 2

browse "keys/index.html" "$work/keys.log" --dump-dom
console=$work/keys.log.console
for line in "key pressed 97" "key released 97" "key pressed 356" "mouse pressed 10 20 2" \
            "key pressed 27" "ended by Escape"; do
  grep -q "^\"\(key_sketch: \)\?$line\"" "$console" || fail "the key page's console has no \"$line\": $(head -8 "$console")"
done
echo "page test: the column's dots and the key page's input as expected"
