#!/usr/bin/env bash
# Installs what is missing, builds optimised, and runs every benchmark.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
BUILD_DIR="${BUILD_DIR:-build-bench}" scripts/build.sh Release -DANTENNA_BUILD_TESTS=OFF
for b in "${BUILD_DIR:-build-bench}"/bench/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  QT_QPA_PLATFORM=offscreen "$b"
done
