#!/usr/bin/env bash
# Builds everything and runs every test. The integration tests start their own virtual
# X servers, so no test window appears on the user's desktop. SWAYING_COLUMN_JOBS sets
# how many jobs build and test at once (default: one per core).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=build-lib.sh
. "$here/build-lib.sh"

"$here/install-deps.sh" --test
sc_build build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir "$SC_ROOT/build-test" --output-on-failure -j "$SC_JOBS"

# The same suite again with AddressSanitizer and UndefinedBehaviorSanitizer, where any
# report fails the test (memcheck is left out there: it needs the plain build).
sc_build build-test-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSWAYING_COLUMN_SANITIZE=ON \
  -DSWAYING_COLUMN_BENCH=OFF
ctest --test-dir "$SC_ROOT/build-test-asan" --output-on-failure -j "$SC_JOBS"
