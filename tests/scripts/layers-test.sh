#!/usr/bin/env bash
# The layers of the tree include downwards only: no file of graphics/ includes a header of
# app/ (the runner, the frame loop, the runtime's reset), so that graphics builds and is
# reasoned about without the window above it.
#   layers-test.sh SOURCE_DIR
set -euo pipefail
src=$1
[ -d "$src/graphics" ] && [ -d "$src/app" ] || { echo "no graphics/ or app/ under $src" >&2; exit 2; }

app_headers=$(cd "$src/app" && find . -name '*.h' -printf '%f\n' | sort -u)
[ -n "$app_headers" ] || { echo "no headers in app/" >&2; exit 2; }

status=0
while IFS= read -r -d '' file; do
  while IFS= read -r header; do
    if grep -qx "$header" <<<"$app_headers"; then
      echo "${file#"$src"/} includes $header, a header of app/"
      status=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file" | xargs -r -n1 basename)
done < <(find "$src/graphics" \( -name '*.h' -o -name '*.cpp' \) -print0)
exit $status
