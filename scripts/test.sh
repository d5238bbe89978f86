#!/usr/bin/env bash
# Builds everything and runs every test, then builds and runs them all a second time under
# AddressSanitizer and UndefinedBehaviorSanitizer with leak checking (scripts/sanitize.sh, into
# build-sanitize/). Qt tests run headless.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${EDGELOFT_BUILD_DIR:-$here/build}
"$here/scripts/build.sh"
"$here/scripts/check-format.sh"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 300
"$here/scripts/sanitize.sh"
