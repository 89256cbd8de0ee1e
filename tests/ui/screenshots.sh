#!/bin/sh
# Runs the guide's screenshots program as a desktop session would: Qt's xcb
# platform on a virtual X display of a known size, with a home and XDG
# folders of its own, so that none of the user's settings, fonts or file
# dialog history shapes a picture and nothing of the run reaches the user's
# folders. Only what the run needs passes from the caller's environment.
#   screenshots.sh PROGRAM [ARGUMENTS...]
# SDYAV_UPDATE_SCREENSHOTS=1 writes the pictures over the committed ones.
set -eu
seal=$(mktemp -d)
xvfb=
finish() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$seal"
}
trap finish EXIT
mkdir "$seal/home" "$seal/config" "$seal/cache" "$seal/data" "$seal/state"
mkdir -m 700 "$seal/runtime"
mkfifo "$seal/display"
# The server takes a free display itself and names it once it accepts
# connections: no race with the other virtual displays on the machine.
Xvfb -displayfd 3 -screen 0 1920x1200x24 -dpi 96 -nolisten tcp \
  3>"$seal/display" 2>"$seal/xvfb.log" &
xvfb=$!
display=
read -r display <"$seal/display" || true
if [ -z "$display" ]; then
  echo "screenshots.sh: Xvfb did not start:" >&2
  cat "$seal/xvfb.log" >&2
  exit 1
fi
status=0
env -i PATH="$PATH" TMPDIR="$seal" DISPLAY=":$display" \
  HOME="$seal/home" XDG_CONFIG_HOME="$seal/config" XDG_CACHE_HOME="$seal/cache" \
  XDG_DATA_HOME="$seal/data" XDG_STATE_HOME="$seal/state" \
  XDG_RUNTIME_DIR="$seal/runtime" \
  QT_QPA_PLATFORM=xcb \
  ${ASAN_OPTIONS+ASAN_OPTIONS="$ASAN_OPTIONS"} \
  ${LSAN_OPTIONS+LSAN_OPTIONS="$LSAN_OPTIONS"} \
  ${UBSAN_OPTIONS+UBSAN_OPTIONS="$UBSAN_OPTIONS"} \
  ${SDYAV_UPDATE_SCREENSHOTS+SDYAV_UPDATE_SCREENSHOTS="$SDYAV_UPDATE_SCREENSHOTS"} \
  "$@" || status=$?
exit "$status"
