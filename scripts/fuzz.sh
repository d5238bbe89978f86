#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in a build folder of their own (build-fuzz/, or
# $EDGELOFT_FUZZ_BUILD_DIR) and runs each for a bounded time: FUZZ_SECONDS per target, 30 by
# default. New inputs collect in the build folder's corpus/; a crash leaves its input there too.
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
targets=(fuzz_parameters_xml fuzz_string_table)
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

declare -A seeds=(
  [fuzz_parameters_xml]="$here/tests/fuzz/seeds/fuzz_parameters_xml"
  [fuzz_string_table]="$here/tests/locale/fixtures $here/resources"
)
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus" "$build/artifacts"
  echo "== $target for ${seconds}s"
  # shellcheck disable=SC2086
  "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -dict="$here/tests/fuzz/xml.dict" -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$target-" "$corpus" ${seeds[$target]}
done
echo "fuzzing finished without a finding"
