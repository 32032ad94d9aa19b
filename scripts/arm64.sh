#!/usr/bin/env bash
# Builds for arm64 with Debian's cross compiler and the arm64 packages
# (multiarch) into build-arm64/ (or $BUILD_DIR), and runs every test there
# under qemu's user mode. Installing the arm64 packages brings some of the
# build machine's own libraries to the same versions, so the native
# packages are put in place first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo dpkg --add-architecture arm64
fi
# The benchmarks are not built: they measure this machine, not the board.
scripts/deps.sh g++-aarch64-linux-gnu qemu-user \
  qt6-base-dev:arm64 libgl-dev:arm64 libudev-dev:arm64 \
  libgtest-dev:arm64 libgmock-dev:arm64

export BUILD_DIR="${BUILD_DIR:-build-arm64}"
scripts/build.sh RelWithDebInfo -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/aarch64-linux-gnu.cmake" \
  -DANTENNA_BUILD_BENCH=OFF
cd "$BUILD_DIR"

# Left out under emulation, by name:
# - RegistryLock.*: starts writer processes through QProcess, whose clone
#   qemu's user mode (7.2) refuses, so no second writer ever runs.
export GTEST_FILTER="-RegistryLock.*"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)"
