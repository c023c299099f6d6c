#!/usr/bin/env bash
# Builds the engine's test programs (common, isis, engine, mx) with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan, and runs them: any report fails the run.
# Expects what scripts/install-deps.sh installs.
set -euo pipefail
cd "$(dirname "$0")/.."

TESTS=(common_test isis_masterfile_test isis_pft_test isis_iso_test isis_index_test isis32_test
       engine_test mx_test)
SANITIZE="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUILLOR_BUILD_GUI=OFF -DQUILLOR_BUILD_BENCH=OFF \
  -DCMAKE_C_FLAGS="$SANITIZE" -DCMAKE_CXX_FLAGS="$SANITIZE" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build build-asan -j "$(nproc)" --target "${TESTS[@]}"

export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
only_these="^($(IFS='|'; echo "${TESTS[*]}"))\$"
ctest --test-dir build-asan -R "$only_these" --output-on-failure -j "$(nproc)"
