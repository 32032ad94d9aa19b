#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ (or $BUILD_DIR) and runs every test there.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
export BUILD_DIR="${BUILD_DIR:-build-asan}"
scripts/build.sh Debug -DANTENNA_SANITIZE=ON -DANTENNA_BUILD_BENCH=OFF
cd "$BUILD_DIR"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$PWD/../scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)"
