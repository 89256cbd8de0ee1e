#!/usr/bin/env bash
# The installer in a fresh Wine prefix: installed silently (/S) for the user
# alone, the programs and the Start-menu entry where they belong and the
# same bytes as the zip's, the installed sdyav.exe started (on Xvfb) and
# ended with "Да", then uninstalled silently: no file of the prefix and no
# key of its registry is left that the install made.
# Usage: check_installer.sh SETUP_EXE ZIP FOLDER
set -euo pipefail
setup=$1 zip=$2 dir=$3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$dir"
mkdir -p "$dir"
export WINEPREFIX=$dir/wine WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
# Wine spells file names in the encoding of the locale it is given: the
# Start-menu entry's Cyrillic name needs an installed UTF-8 one.
export LC_ALL=C.UTF-8
quiet() {
  local status=0
  "$@" >"$dir/log" 2>&1 || status=$?
  grep -av 'Read access denied for device\|X connection to' "$dir/log" >&2 || true
  return $status
}
wine wineboot --init >/dev/null 2>&1
wineserver -w

# The prefix as Wine made it, Wine's own folder aside. The uninstaller runs
# from a copy in a folder of the temporary folder, ~nsu<N>.tmp, which it
# cannot remove while it runs: NSIS leaves that folder empty there, on
# Windows as under Wine; an empty one is all that may stay.
state() {
  (cd "$WINEPREFIX" && find drive_c -path drive_c/windows -prune -o -print |
    grep -v '^drive_c/users/[^/]*/Temp/~nsu[0-9A-Za-z]*\.tmp$' | sort)
  find "$WINEPREFIX"/drive_c/users/*/Temp -path '*/~nsu*.tmp/*' 2>/dev/null
  grep -ai 'sdyav' "$WINEPREFIX"/*.reg || true
}
state >"$dir/before"

win_path() { wine winepath -u "$1" 2>/dev/null | tr -d '\r'; }
appdata=$(wine cmd /c 'echo %LOCALAPPDATA%' 2>/dev/null | tr -d '\r')
wineserver -w

wine "$setup" /S
wineserver -w
installed=$(win_path "$appdata\\Programs\\sdyav")
mkdir -p "$dir/zip"
(cd "$dir/zip" && unzip -q "$zip")
status=0
for file in "$dir"/zip/*/*; do
  if ! cmp "$file" "$installed/$(basename "$file")"; then
    echo "not installed as in the zip: $(basename "$file")" >&2
    status=1
  fi
done
[ -f "$installed/uninstall.exe" ] || { echo "no uninstaller" >&2; status=1; }
# The Start menu's folder has its name in the user's language.
entry=$(find "$WINEPREFIX/drive_c/users" -path '*/Programs/Прогноз химической обстановки (СДЯВ).lnk')
[ -n "$entry" ] || { echo "no Start-menu entry" >&2; status=1; }
wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\sdyav' >/dev/null 2>&1 ||
  { echo "not in the list of installed programs" >&2; status=1; }
[ "$status" = 0 ] || exit 1
# Its windows go to the display of the prefix's first program: all of those
# before it, which had none, must have ended.
wineserver -w

# The installed program, started and ended as its user does.
QT_QPA_PLATFORM=windows quiet xvfb-run -a -s "-screen 0 1024x768x24" \
  "$here/../../tests/ui/drive_window.sh" - - wine "$installed/sdyav.exe" ||
  { echo "the installed sdyav.exe did not start and end with status 0" >&2; exit 1; }
wineserver -w

wine "$installed/uninstall.exe" /S
wineserver -w
# What the uninstaller leaves for the next start of Windows, as Wine's.
wine wineboot --restart >/dev/null 2>&1
wineserver -w
state >"$dir/after"
if ! diff "$dir/before" "$dir/after" >&2; then
  echo "the uninstall left the above behind" >&2
  exit 1
fi
echo "installed, started, uninstalled: nothing left"
