#!/usr/bin/env bash
# Builds everything and runs the main job: the benchmark, then a finishing on bundled samples
# through the stand-in host, written under out/ as document files, PNG and PDF.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${EDGELOFT_BUILD_DIR:-$here/build}
"$here/scripts/build.sh"
"$build/bench/edgeloft_bench" --benchmark_min_time=0.2

out="$here/out"
mkdir -p "$out"
finish() {  # sample, parameter file, PNG resolution, more options
  local name=$1 params=$2 ppi=$3
  shift 3
  "$build/edgeloft-host" -q --open "$here/samples/$name.xml" --params "$here/samples/$params" --finish \
    --save "$out/$name-finished.xml" --png "$out/$name-finished.png" --ppi "$ppi" \
    --pdf "$out/$name-finished.pdf" "$@" "$build/Edgeloft.aip"
}
finish poster finishing.params 100
# The top-left corner of the poster up close: bleed, marks and a grommet.
"$build/edgeloft-host" -q --open "$out/poster-finished.xml" --png "$out/poster-corner.png" --ppi 600 \
  --area -9,711,81,801 "$build/Edgeloft.aip"
finish banner banner-finishing.params 12
finish label-cmyk finishing.params 150
echo "Pictures: $out/poster-finished.png, $out/poster-corner.png, $out/banner-finished.png," \
  "$out/label-cmyk-finished.png (a PDF and a document file beside each)"
