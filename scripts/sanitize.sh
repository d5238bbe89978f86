#!/usr/bin/env bash
# Builds everything a second time under AddressSanitizer and UndefinedBehaviorSanitizer (gcc)
# into build-sanitize/ (or $EDGELOFT_SANITIZE_BUILD_DIR) and runs every test there, leak checking
# on. Only the allocations Qt and the libraries under it keep until exit are suppressed
# (tests/lsan-suppressions.txt); any other leak, bad access or undefined behaviour fails the test.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${EDGELOFT_SANITIZE_BUILD_DIR:-$here/build-sanitize}
"$here/scripts/deps.sh"
# gcc links the shared sanitizer runtime into the plug-in bundle too, so it still links with
# --no-undefined and shares one runtime with the host that loads it. Warnings are the normal
# build's business: under the sanitizers gcc warns of uninitialised values that are not. gcc
# leaves a float converted to an integer type it does not fit out of "undefined": named apart.
flags="-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer"
# Also for the build: listing a test executable's tests runs it. Whole stacks at every
# allocation, so that a suppression can name the Qt part that made it.
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$here/tests/lsan-suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DEDGELOFT_WERROR=OFF
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600
