#!/usr/bin/env bash
# Installs what the build needs on Debian, and the packages given, only
# when something is missing.
set -euo pipefail

packages=(build-essential cmake ninja-build pkg-config
          qt6-base-dev libgl-dev libudev-dev
          libgtest-dev libgmock-dev libbenchmark-dev
          "$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
