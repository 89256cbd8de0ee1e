#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (MinGW-w64, static, release) from Debian's own
# qt6-base and qt6-imageformats source packages, once per machine, into a
# cache folder outside the build trees, and prints the folder (the prefix for
# CMAKE_PREFIX_PATH).
#
#   scripts/build-qt-windows.sh           build what is missing, print the prefix
#   scripts/build-qt-windows.sh --prefix  only print where the prefix is (or
#                                         would be), build nothing
#   scripts/build-qt-windows.sh --ready   build nothing; succeed when all is built
#
# The folder is ${XDG_CACHE_HOME:-~/.cache}/sdyav/qt-<version>-mingw-<key>,
# <key> taken from qt6-base's configure options: a change of either builds
# afresh. Only what the window and its tests need is built: QtCore, QtGui,
# QtWidgets, QtPrintSupport and QtTest with the windows and offscreen
# platforms; then, into the same folder under a stamp of their own, the TIFF
# and WebP plugins of Qt Image Formats with their bundled libtiff and libwebp
# (an image-formats change rebuilds only those). Qt's host tools (moc, rcc,
# uic) are Debian's own of the same version (qt6-base-dev). SDYAV_QT_JOBS
# sets the build's parallelism (nproc).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

qt_version=6.4.2
src_version=6.4.2+dfsg-10
# The source package's files, as Debian serves them; a tarball that differs
# stops the build.
declare -A sha256=(
  [qt6-base_6.4.2+dfsg.orig.tar.xz]=4f14b89a9463a540fd84a6718b8519a2297119b454ef547721015a9e9019ae9e
  [qt6-base_6.4.2+dfsg-10.debian.tar.xz]=d1a2621b1acb1606db7274ccdb96654564cea04af836c5b86da94e150714d16c
  [qt6-base_6.4.2+dfsg-10.dsc]=1b4b5c8610a553d4211fa81e268b1a3b0a6339ae5444fdb7e60d7616da651970
)

# Debian's tarball lacks the wintab headers (tabletevent); without direct2d
# the DirectWrite font database does not link (its platform plugin,
# direct2d1_1, is not needed). Network, SQL, XML, D-Bus, OpenGL,
# concurrent and the other features left out are what the window never
# uses: each one out is build time saved on every machine's first run. The
# window draws in Fusion everywhere, so the Windows styles' plugin can go.
# QPrintDialog needs the date editor, and that the calendar.
options=(
  -static -release -optimize-size
  -nomake examples -nomake tests
  -no-opengl -no-dbus -no-icu
  -qt-zlib -qt-pcre -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz
  -no-feature-tabletevent -no-feature-direct2d1_1
  -no-feature-concurrent -no-feature-network -no-feature-sql -no-feature-xml
  -no-feature-vulkan -no-feature-printpreviewwidget -no-feature-printpreviewdialog
  -no-feature-gif -no-feature-ico -no-feature-movie
  -no-feature-textodfwriter -no-feature-textmarkdownreader -no-feature-textmarkdownwriter
  -no-feature-sessionmanager -no-feature-itemmodeltester -no-feature-systemtrayicon
  -no-feature-raster-fp -no-feature-raster-64bit -no-feature-mimetype-database
  -no-feature-jalalicalendar -no-feature-islamiccivilcalendar
  -no-feature-graphicsview -no-feature-mdiarea -no-feature-wizard -no-feature-dockwidget
  -no-feature-fontdialog -no-feature-colordialog -no-feature-undoview
  -no-feature-lcdnumber -no-feature-dial
  -no-feature-keysequenceedit -no-feature-fontcombobox -no-feature-columnview
  -no-feature-style-windowsvista
)

# The TIFF and WebP map plugins, from Qt Image Formats of the same version:
# its tarball keeps the libtiff and libwebp it bundles (MinGW has none of its
# own). Only those two plugins are built; the module's other formats are
# no maps.
img_src_version=6.4.2-1
declare -A img_sha256=(
  [qt6-imageformats_6.4.2.orig.tar.xz]=fc5f999ae0779a67d5507956d4dd315386eb81cf6ccba632de039bb9eee11707
  [qt6-imageformats_6.4.2-1.debian.tar.xz]=48f9c2efe25c685f931cdd1eb51d1c4dcaeb4c89b63e376716002905c7aa17e7
  [qt6-imageformats_6.4.2-1.dsc]=7d93571259633da49f72d9763de84b0884048136cb84a090977b4dcd6554de9d
)
img_options=(-DINPUT_tiff=qt -DINPUT_webp=qt -DFEATURE_mng=OFF -DFEATURE_jasper=OFF)
img_plugins=(tiff webp)
img_left_out=(tga wbmp icns)

cache=${XDG_CACHE_HOME:-$HOME/.cache}/sdyav
key=$(printf '%s\n' "$src_version" "${options[@]}" | sha256sum | cut -c1-12)
prefix=$cache/qt-$qt_version-mingw-$key
img_key=$(printf '%s\n' "$img_src_version" "${img_options[@]}" "${img_plugins[@]}" "${img_left_out[@]}" | sha256sum | cut -c1-12)
img_stamp=$prefix/sdyav-imageformats-$img_key

ready() { [ -f "$prefix/sdyav-complete" ] && [ -f "$img_stamp" ]; }

case ${1:-} in
  --prefix) echo "$prefix"; exit 0 ;;
  --ready) ready; exit ;;
esac
if ready; then
  echo "$prefix"
  exit 0
fi

for tool in x86_64-w64-mingw32-g++-posix dpkg-source apt-get cmake ninja; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing" >&2; exit 1; }
done
host_cmake=/usr/lib/x86_64-linux-gnu/cmake/Qt6
[ -d "$host_cmake" ] || { echo "$0: Debian's Qt $qt_version (qt6-base-dev) is missing" >&2; exit 1; }

jobs=${SDYAV_QT_JOBS:-$(nproc)}
mkdir -p "$cache"
# One build at a time, though several ./test runs may start together.
exec 9>"$cache/qt-build.lock"
flock 9
if ready; then
  echo "$prefix"
  exit 0
fi

log() { echo "build-qt-windows: $*" >&2; }

# Debian's source packages, checked against the sums above.
. "$here/scripts/debian-source.sh"

if [ ! -f "$prefix/sdyav-complete" ]; then
  fetch_source qt6-base "$src_version" sha256
  work=$cache/work-$key
  rm -rf "$work" "$prefix"
  mkdir -p "$work"
  log "unpacking"
  dpkg-source --no-check -x "$downloads/qt6-base_$src_version.dsc" "$work/qtbase" >/dev/null

  log "configuring (${options[*]})"
  mkdir -p "$work/build"
  cd "$work/build"
  "$work/qtbase/configure" -prefix "$prefix" -qt-host-path /usr "${options[@]}" -- \
    -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
    -DQt6HostInfo_DIR="${host_cmake}HostInfo" >configure.log 2>&1 || {
    tail -40 configure.log >&2
    exit 1
  }
  log "building on $jobs cores"
  cmake --build . --parallel "$jobs" >build.log 2>&1 || {
    grep -m 20 -B 5 -A 10 'error' build.log >&2 || tail -40 build.log >&2
    exit 1
  }
  cmake --install . >install.log 2>&1
  # The static Qt looks for its translations at its own path.
  mkdir -p "$prefix/translations"
  cp /usr/share/qt6/translations/qtbase_ru.qm "$prefix/translations/" 2>/dev/null || true
  cd /
  rm -rf "$work"
  printf '%s\n' "$src_version" "${options[@]}" >"$prefix/sdyav-complete"
fi

# The plugins go into Qt's own folder, where a static Qt's CMake files find
# and link them; installed first into a folder of the build's own, then
# copied over, the files Qt's CMake looks for last, and the stamp after them:
# an interrupted run leaves no stamp and the next one builds again.
fetch_source qt6-imageformats "$img_src_version" img_sha256
work=$cache/work-imageformats-$img_key
rm -rf "$work"
mkdir -p "$work"
log "unpacking Qt Image Formats"
dpkg-source --no-check -x "$downloads/qt6-imageformats_$img_src_version.dsc" "$work/src" >/dev/null
plugins=$work/src/src/plugins/imageformats/CMakeLists.txt
for p in "${img_left_out[@]}"; do
  sed -i "/^ *add_subdirectory($p)/d" "$plugins"
done
log "configuring Qt Image Formats (${img_options[*]})"
mkdir -p "$work/build"
cd "$work/build"
cmake -G Ninja -S "$work/src" -B . -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
  -DQT_HOST_PATH=/usr -DQt6HostInfo_DIR="${host_cmake}HostInfo" \
  -DCMAKE_INSTALL_PREFIX="$prefix" "${img_options[@]}" >configure.log 2>&1 || {
  tail -40 configure.log >&2
  exit 1
}
log "building Qt Image Formats on $jobs cores"
cmake --build . --parallel "$jobs" >build.log 2>&1 || {
  grep -m 20 -B 5 -A 10 'error' build.log >&2 || tail -40 build.log >&2
  exit 1
}
DESTDIR=$work/staged cmake --install . >install.log 2>&1
staged=$work/staged$prefix
for p in "${img_plugins[@]}"; do
  ls "$staged"/plugins/imageformats/libq"$p".a >/dev/null || { log "no $p plugin was built"; exit 1; }
done
rm -f "$prefix"/sdyav-imageformats-*
(cd "$staged" && find . ! -type d ! -name 'Qt6*PluginConfig.cmake' -exec cp -a --parents -t "$prefix" {} + &&
  find . -name 'Qt6*PluginConfig.cmake' -exec cp -a --parents -t "$prefix" {} +)
cd /
rm -rf "$work"
printf '%s\n' "$img_src_version" "${img_options[@]}" "${img_plugins[@]}" "${img_left_out[@]}" >"$img_stamp"
echo "$prefix"
