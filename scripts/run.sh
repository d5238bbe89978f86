#!/usr/bin/env bash
# Builds everything and runs the main job.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${EDGELOFT_BUILD_DIR:-$here/build}
"$here/scripts/build.sh"
"$build/bench/edgeloft_bench" --benchmark_min_time=0.2
