#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in a build folder of their own (build-fuzz/, or
# $EDGELOFT_FUZZ_BUILD_DIR) and runs each for a bounded time: FUZZ_SECONDS per target, 30 by
# default; FUZZ_TARGETS="a b" runs only those. New inputs collect in the build folder's corpus/;
# a crash leaves its input in artifacts/ and ends the script with a failure.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${EDGELOFT_FUZZ_BUILD_DIR:-$here/build-fuzz}
seconds=${FUZZ_SECONDS:-30}
"$here/scripts/deps.sh"

sanitize="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fsanitize=fuzzer-no-link"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$sanitize -fno-omit-frame-pointer" \
  -DCMAKE_CXX_FLAGS="$sanitize -fno-omit-frame-pointer" \
  -DEDGELOFT_FUZZ=ON -DEDGELOFT_WERROR=OFF
all=(fuzz_parameters_xml fuzz_string_table fuzz_document fuzz_render fuzz_params fuzz_playback)
read -r -a targets <<<"${FUZZ_TARGETS:-${all[*]}}"
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

fuzz=$here/tests/fuzz
declare -A seeds=(
  [fuzz_parameters_xml]="$fuzz/seeds/fuzz_parameters_xml"
  [fuzz_string_table]="$here/tests/locale/fixtures $here/resources"
  [fuzz_document]="$fuzz/seeds/fuzz_document $here/samples"
  [fuzz_render]="$fuzz/seeds/fuzz_document $here/samples"
  [fuzz_params]="$here/samples"
  [fuzz_playback]="$fuzz/seeds/fuzz_playback $here/samples"
)
declare -A dicts=(
  [fuzz_document]="$fuzz/document.dict" [fuzz_render]="$fuzz/document.dict"
  [fuzz_params]="$fuzz/params.dict" [fuzz_playback]="$fuzz/params.dict"
)
export LSAN_OPTIONS="suppressions=$here/tests/lsan-suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus" "$build/artifacts"
  echo "== $target for ${seconds}s"
  # shellcheck disable=SC2086
  "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -dict="${dicts[$target]:-$fuzz/xml.dict}" -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$target-" "$corpus" ${seeds[$target]}
done
echo "fuzzing finished without a finding"
