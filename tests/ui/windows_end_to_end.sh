#!/usr/bin/env bash
# sdyav.exe under Wine and the Linux sdyav, each on a display of its own
# (Xvfb), driven the same way by drive_window.sh: the two saved files must
# be the same bytes, and both programs end with status 0 after "Да"; then
# both once more with a pipe as their settings file.
# Usage: windows_end_to_end.sh WINE_RUNNER SDYAV_EXE LINUX_SDYAV FOLDER
set -euo pipefail
runner=$1 exe=$2 linux=$3 dir=$4
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -x "$linux" ]; then
  echo "no Linux sdyav at $linux to compare with" >&2
  exit 77
fi
rm -rf "$dir"
mkdir -p "$dir"
# The programs under the Russian regional setting, which they read by its
# name (no such locale need be installed here).
run() {  # platform, name to type, file, program...
  local status=0
  QT_QPA_PLATFORM=$1 xvfb-run -a -s "-screen 0 1024x768x24" "$here/drive_window.sh" "$2" "$3" \
    env LC_ALL=ru_RU.UTF-8 "${@:4}" \
    >"$dir/log" 2>&1 || status=$?
  # Wine's, the X server's and the shells' chatter aside.
  grep -av 'Read access denied for device\|XDG_RUNTIME_DIR\|X connection to\|setlocale' "$dir/log" >&2 || true
  return $status
}
# The save dialog opens in the working folder: the name alone is typed, as
# a whole path would wake the name field's completion on the way.
cd "$dir"
run xcb linux.txt "$dir/linux.txt" "$linux" || { echo "the Linux run failed" >&2; exit 1; }
run windows windows.txt "$dir/windows.txt" "$runner" "$exe" ||
  { echo "the Windows run failed" >&2; exit 1; }
if ! cmp "$dir/linux.txt" "$dir/windows.txt"; then
  od -c "$dir/linux.txt" | head -20 >&2
  od -c "$dir/windows.txt" | head -20 >&2
  exit 1
fi
echo "the same $(wc -c <"$dir/windows.txt") bytes from both"
# A pipe where the settings file is: both start, take the defaults and end
# on "Да" without reading it, and leave it a pipe.
linux_conf=${XDG_CONFIG_HOME:-$HOME/.config}/sdyav/sdyav.conf
windows_conf=$(ls -d "${SDYAV_WINEPREFIX:?}"/drive_c/users/*/AppData/Local | head -1)/sdyav/sdyav.conf
for conf in "$linux_conf" "$windows_conf"; do
  mkdir -p "$(dirname "$conf")"
  rm -f "$conf"
  mkfifo "$conf"
done
run xcb - - "$linux" || { echo "the Linux run with a pipe as its settings failed" >&2; exit 1; }
run windows - - "$runner" "$exe" ||
  { echo "the Windows run with a pipe as its settings failed" >&2; exit 1; }
for conf in "$linux_conf" "$windows_conf"; do
  [ -p "$conf" ] || { echo "$conf is no longer a pipe" >&2; exit 1; }
  rm -f "$conf"
done
echo "both start and end with a pipe as their settings file"
