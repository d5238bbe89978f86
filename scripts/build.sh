#!/usr/bin/env bash
# Configures and builds everything into build/ (or $EDGELOFT_BUILD_DIR), warnings as errors.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${EDGELOFT_BUILD_DIR:-$here/build}
"$here/scripts/deps.sh"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE:-RelWithDebInfo} -DEDGELOFT_WERROR=ON \
  ${EDGELOFT_CMAKE_ARGS:-}
cmake --build "$build" -j "$(nproc)"
