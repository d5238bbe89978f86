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
# Stretched-edge finishing of the poster and the banner beside the host's render at 300 ppi.
"$build/bench/edgeloft_host_bench"
# The raster suite's slice copy beside memcpy of the same bytes.
"$build/bench/edgeloft_raster_bench" --benchmark_min_time=0.2

out="$here/out"
mkdir -p "$out"
finish() {  # sample, parameter file, PNG resolution, more options
  finish_as "$1-finished" "$@"
}
finish_as() {  # name of the results, sample, parameter file, PNG resolution, more options
  local result=$1 name=$2 params=$3 ppi=$4
  shift 4
  "$build/edgeloft-host" -q --open "$here/samples/$name.xml" --params "$here/samples/$params" "$@" \
    --finish --save "$out/$result.xml" --png "$out/$result.png" --ppi "$ppi" \
    --pdf "$out/$result.pdf" "$build/Edgeloft.aip"
}
finish poster finishing.params 100
# The top-left corner of the poster up close: bleed, marks and a grommet.
"$build/edgeloft-host" -q --open "$out/poster-finished.xml" --png "$out/poster-corner.png" --ppi 600 \
  --area -9,711,81,801 "$build/Edgeloft.aip"
# The poster again with its edge pixels stretched across the bleed, and a piece of its left edge
# up close, where a wave meets the trim and goes on flat into the bleed.
finish_as poster-stretched poster finishing.params 100 --set bleed_fill_style=2
"$build/edgeloft-host" -q --open "$out/poster-stretched.xml" --png "$out/poster-stretched-edge.png" \
  --ppi 600 --area -9,215,51,275 "$build/Edgeloft.aip"
# The poster a third time with mirrored bleed half an inch wide, and a piece of its right edge up
# close, where a mountain and the sea meet the trim and go on mirrored into the bleed.
finish_as poster-mirrored poster finishing.params 100 --set bleed_fill_style=1 \
  --set bleed_top_offset=0.5in --set bleed_bottom_offset=0.5in --set bleed_left_offset=0.5in \
  --set bleed_right_offset=0.5in
"$build/edgeloft-host" -q --open "$out/poster-mirrored.xml" --png "$out/poster-mirrored-edge.png" \
  --ppi 400 --area 576,200,648,300 "$build/Edgeloft.aip"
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

echo "Pictures: $out/poster-finished.png, $out/poster-corner.png, $out/poster-stretched.png," \
  "$out/poster-stretched-edge.png, $out/poster-mirrored.png, $out/poster-mirrored-edge.png," \
  "$out/banner-finished.png," \
  "$out/label-cmyk-finished.png (a PDF and a document file beside each);" \
  "the menu run: $out/menu-dialog.png (its dialog), $out/poster-menu.png and $out/label-menu.png" \
  "(its step played back)"
