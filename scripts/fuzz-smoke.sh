#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a short while on its seed corpus.
# Any crash, sanitizer report or broken invariant fails the script.
# Environment: QUORVEL_FUZZ_BUILD_DIR (default build-fuzz), QUORVEL_FUZZ_SECONDS (default 20 per target).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${QUORVEL_FUZZ_BUILD_DIR:-build-fuzz}
SECONDS_PER_TARGET=${QUORVEL_FUZZ_SECONDS:-20}
TARGETS=(fuzz_ini_read fuzz_ini_write fuzz_cp932 fuzz_stored_text fuzz_shownaddress fuzz_bookmarkhtml fuzz_filter_list fuzz_filter_cache)

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DQUORVEL_FUZZ=ON -DQUORVEL_BUILD_TESTS=OFF -DQUORVEL_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD_DIR" --target "${TARGETS[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
for target in "${TARGETS[@]}"; do
  # New inputs go to a scratch corpus; the seeds in the checkout stay as they are.
  work=$(mktemp -d)
  artifacts="$BUILD_DIR/fuzz-artifacts/$target/"
  mkdir -p "$artifacts"
  echo "== $target: ${SECONDS_PER_TARGET}s =="
  if ! "$BUILD_DIR/fuzz/$target" -max_total_time="$SECONDS_PER_TARGET" -print_final_stats=1 \
      -artifact_prefix="$artifacts" "$work" "tests/fuzz/$target" 2>"$BUILD_DIR/$target.log"; then
    tail -n 60 "$BUILD_DIR/$target.log"
    echo "FAILED: $target (artifacts in $artifacts)"
    rm -rf "$work"
    exit 1
  fi
  grep -E "^stat::number_of_executed_units" "$BUILD_DIR/$target.log" || true
  rm -rf "$work"
done
echo "fuzz smoke run passed"
