#!/usr/bin/env bash
# Builds GeographicLib (the library only, static, release) for a cross build
# from Debian's own geographiclib source package, once per machine and
# target, into a cache folder outside the build trees, and prints the folder
# (its include/ and lib/ are what the engine links). The native builds use
# Debian's libgeographiclib-dev instead.
#
#   scripts/build-geographiclib.sh mingw|emscripten           build what is missing, print the prefix
#   scripts/build-geographiclib.sh mingw|emscripten --prefix  only print where the prefix is
#
# The folder is ${XDG_CACHE_HOME:-~/.cache}/sdyav/geographiclib-<version>-<target>-<key>,
# <key> taken from the source's version, the compiler's and the options: a
# change of any builds afresh. The CMake configure of the cross presets runs
# this; SDYAV_GEOGRAPHICLIB_JOBS sets the build's parallelism (nproc).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

version=2.1.2
src_version=2.1.2-1
declare -A sha256=(
  [geographiclib_2.1.2.orig.tar.gz]=b062b472dae3d371b3005f4ea2fc59af687b8ea76eb23df732ec11c500fba959
  [geographiclib_2.1.2-1.debian.tar.xz]=4ab40d6b89aa35e3e6a62b1ed7166edb1cc6a8279759065fa28454e831f4b396
  [geographiclib_2.1.2-1.dsc]=5df8982f909c9549a1ce6dee279ddef24890247f5a9268d9646584c9652a161f
)

target=${1:-}
extra=()
case $target in
  mingw)
    toolchain=$here/cmake/mingw-w64-x86_64.cmake
    compiler_version=$(x86_64-w64-mingw32-g++-posix --version 2>/dev/null | head -1 || true)
    flags="-ffp-contract=off"
    ;;
  emscripten)
    toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
    compiler_version=$(em++ --version 2>/dev/null | head -1 || true)
    # The page catches the engine's exceptions as WebAssembly's own: the
    # library throws the same kind.
    flags="-ffp-contract=off -fwasm-exceptions -flto"
    # Built for size across the whole program, as the page is.
    extra=("-DCMAKE_CXX_FLAGS_RELEASE=-Oz -DNDEBUG")
    ;;
  *) echo "usage: $0 mingw|emscripten [--prefix]" >&2; exit 2 ;;
esac
# Only the library: its tools, manual pages and documentation are not built.
options=(-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DBUILD_MANPAGES=OFF
  -DBUILD_DOCUMENTATION=OFF -DGEOGRAPHICLIB_PRECISION=2 "-DCMAKE_CXX_FLAGS=$flags" "${extra[@]}")

cache=${XDG_CACHE_HOME:-$HOME/.cache}/sdyav
key=$(printf '%s\n' "$src_version" "$compiler_version" "${options[@]}" | sha256sum | cut -c1-12)
prefix=$cache/geographiclib-$version-$target-$key

ready() { [ -f "$prefix/sdyav-complete" ]; }

case ${2:-} in
  --prefix) echo "$prefix"; exit 0 ;;
  "") ;;
  *) echo "usage: $0 mingw|emscripten [--prefix]" >&2; exit 2 ;;
esac
if ready; then
  echo "$prefix"
  exit 0
fi
[ -n "$compiler_version" ] || { echo "$0: no compiler for $target" >&2; exit 1; }
for tool in dpkg-source apt-get cmake ninja; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing" >&2; exit 1; }
done

jobs=${SDYAV_GEOGRAPHICLIB_JOBS:-$(nproc)}
mkdir -p "$cache"
# One build at a time, though several configures may start together.
exec 9>"$cache/geographiclib-build.lock"
flock 9
if ready; then
  echo "$prefix"
  exit 0
fi

log() { echo "build-geographiclib: $*" >&2; }

. "$here/scripts/debian-source.sh"
fetch_source geographiclib "$src_version" sha256

work=$cache/work-geographiclib-$target-$key
rm -rf "$work" "$prefix"
mkdir -p "$work"
log "unpacking"
dpkg-source --no-check -x "$downloads/geographiclib_$src_version.dsc" "$work/src" >/dev/null
log "configuring for $target (${options[*]})"
cmake -G Ninja -S "$work/src" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  "${options[@]}" >"$work/configure.log" 2>&1 || {
  tail -40 "$work/configure.log" >&2
  exit 1
}
log "building on $jobs cores"
cmake --build "$work/build" --parallel "$jobs" --target GeographicLib_STATIC >"$work/build.log" 2>&1 || {
  grep -m 20 -B 5 -A 10 'error' "$work/build.log" >&2 || tail -40 "$work/build.log" >&2
  exit 1
}
# The library and its headers by hand: the project's install would want the
# tools built too.
library=$(find "$work/build" -name libGeographicLib.a | head -1)
[ -n "$library" ] || { log "no libGeographicLib.a was built"; exit 1; }
mkdir -p "$prefix/lib" "$prefix/include/GeographicLib"
cp "$library" "$prefix/lib/"
cp "$work/src/include/GeographicLib/"*.hpp "$work/build/include/GeographicLib/Config.h" \
  "$prefix/include/GeographicLib/"
cp "$work/src/LICENSE.txt" "$prefix/"
rm -rf "$work"
printf '%s\n' "$src_version" "$compiler_version" "${options[@]}" >"$prefix/sdyav-complete"
echo "$prefix"
