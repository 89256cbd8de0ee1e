#!/usr/bin/env bash
# Installs the Debian packages that the project needs. Quick when everything
# is there: only missing packages reach apt-get.
#
#   scripts/ensure-packages.sh run    what building and running need (./run)
#   scripts/ensure-packages.sh test   that and what the tests need (./test)
#   scripts/ensure-packages.sh icons  what drawing the icons needs (scripts/make-icons.sh)
#
# With no argument, the same as "test".
set -euo pipefail

# Building the two programs and the window, and running them.
run_packages=(
  cmake g++ make ninja-build
  qt6-base-dev libgl-dev nlohmann-json3-dev libgeographiclib-dev qt6-image-formats-plugins
  qt6-translations-l10n
  fonts-liberation fonts-dejavu-core
)

# Only the tests, the benchmarks and the package check.
test_packages=(
  libgtest-dev libbenchmark-dev
  poppler-utils librsvg2-bin libxml2-utils python3-fonttools
  xvfb xauth libxcb-xtest0-dev
  clang libclang-rt-14-dev clang-format
  g++-mingw-w64-x86-64-posix googletest wine wine64
  nsis xdotool x11-utils unzip
  util-linux parallel
  dpkg-dev file man-db lintian appstream desktop-file-utils help2man locales
  libreoffice-calc-nogui
  emscripten nodejs chromium chromium-driver python3-selenium
  proj-bin gdal-bin python3-pyproj
)

# Only drawing the icons from their SVG.
icon_packages=(librsvg2-bin imagemagick)

case ${1:-test} in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  icons) packages=("${icon_packages[@]}") ;;
  *) echo "usage: $0 run|test|icons" >&2; exit 2 ;;
esac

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
