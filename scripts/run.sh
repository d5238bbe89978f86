#!/usr/bin/env bash
# Builds everything and runs the main job: the benchmark, then a finishing on bundled samples
# through the stand-in host, written under out/ as document files, PNG and PDF; then the menu
# command with its dialog answered by a script, recorded, and the step played back on another
# document.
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

# The menu command as a person chooses it, its dialog worked by samples/menu-dialog.script on
# Qt's offscreen platform (the colour picker answers a sea green); the run is recorded and its
# step saved, then played back on the CMYK label in a second process.
(cd "$out" && EDGELOFT_COLOR_PICKER='#2e8b57' QT_QPA_PLATFORM=offscreen "$build/edgeloft-host" -q \
  --open "$here/samples/poster.xml" --record --dialog-script "$here/samples/menu-dialog.script" \
  --save-steps "$out/menu-step.params" --save "$out/poster-menu.xml" --png "$out/poster-menu.png" \
  --ppi 50 --menu "Edgeloft Print Finishing…" "$build/Edgeloft.aip")
"$build/edgeloft-host" -q --open "$here/samples/label-cmyk.xml" --params "$out/menu-step.params" --finish \
  --save "$out/label-menu.xml" --png "$out/label-menu.png" --ppi 100 "$build/Edgeloft.aip"

echo "Pictures: $out/poster-finished.png, $out/poster-corner.png, $out/banner-finished.png," \
  "$out/label-cmyk-finished.png (a PDF and a document file beside each);" \
  "the menu run: $out/menu-dialog.png (its dialog), $out/poster-menu.png and $out/label-menu.png" \
  "(its step played back)"
