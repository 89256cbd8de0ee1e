#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Quick when everything is there: only missing packages reach apt-get.
set -euo pipefail

packages=(
  cmake g++ make
  libgtest-dev libbenchmark-dev
  qt6-base-dev libgl-dev qt6-translations-l10n qt6-svg-dev
  poppler-utils
  fonts-liberation fonts-dejavu-core
  xvfb xauth
  clang libclang-rt-14-dev clang-format
  ninja-build
  g++-mingw-w64-x86-64-posix googletest wine wine64
  util-linux
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "Missing packages (${missing[*]}) and no root or sudo to install them." >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
