#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite headless: the normal build, the fuzz smoke run,
# then the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=$(nproc)

scripts/setup.sh
BUILD_DIR=${QUORVEL_BUILD_DIR:-build}
ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$JOBS" --timeout 300

if [[ -x scripts/fuzz-smoke.sh ]]; then
  scripts/fuzz-smoke.sh
fi

if [[ ${QUORVEL_SKIP_SANITIZE:-0} != 1 ]]; then
  echo "== Sanitizer build (ASan + UBSan) =="
  QUORVEL_BUILD_DIR=build-asan scripts/setup.sh -DQUORVEL_SANITIZE=ON -DQUORVEL_BUILD_BENCH=OFF
  # Leak reports come from the toolkit's process-lifetime caches, not from our code, and the
  # engine's own prebuilt code frees some objects through a base-class sized delete.
  ASAN_OPTIONS=detect_leaks=0:new_delete_type_mismatch=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure --parallel "$JOBS" --timeout 600
fi
