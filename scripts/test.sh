#!/usr/bin/env bash
# Builds everything and runs every test, then builds and runs them all a second time under
# AddressSanitizer and UndefinedBehaviorSanitizer with leak checking (scripts/sanitize.sh, into
# build-sanitize/). Qt tests run headless. Between the two it builds everything once more with
# clang into build-clang/ (or $EDGELOFT_CLANG_BUILD_DIR), warnings as errors, so that both
# compilers keep building it; its tests are not run again.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${EDGELOFT_BUILD_DIR:-$here/build}
"$here/scripts/build.sh"
"$here/scripts/check-format.sh"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 300
EDGELOFT_BUILD_DIR=${EDGELOFT_CLANG_BUILD_DIR:-$here/build-clang} CMAKE_BUILD_TYPE=Release \
  EDGELOFT_CMAKE_ARGS="-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++" "$here/scripts/build.sh"
"$here/scripts/sanitize.sh"
