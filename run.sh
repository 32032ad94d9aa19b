#!/usr/bin/env bash
# Installs what is missing, builds, and starts the antenna controller.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh
exec "${BUILD_DIR:-build}/app/antenna" "$@"
