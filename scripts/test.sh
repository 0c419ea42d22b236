#!/usr/bin/env bash
# Builds everything and runs every test. The integration tests start their own virtual
# X servers, so no test window appears on the user's desktop.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-test"

"$root/scripts/install-deps.sh" --test
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"
(cd "$build" && ctest --output-on-failure -j "$(nproc)")

# The same suite again with AddressSanitizer and UndefinedBehaviorSanitizer, where any
# report fails the test (memcheck is left out there: it needs the plain build).
asan="$root/build-test-asan"
cmake -S "$root" -B "$asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSWAYING_COLUMN_SANITIZE=ON \
  -DSWAYING_COLUMN_BENCH=OFF >/dev/null
cmake --build "$asan" -j "$(nproc)"
(cd "$asan" && ctest --output-on-failure -j "$(nproc)")
