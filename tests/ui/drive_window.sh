#!/usr/bin/env bash
# Drives the whole program as a user would, on the X display of $DISPLAY:
# types a quantity, picks a substance from its list, saves the five lines
# through the save dialog under the name given, then asks to end and answers
# "Да". Succeeds when the file is written and the program ends with status 0.
# Usage: drive_window.sh NAME_TO_TYPE FILE_TO_WAIT_FOR PROGRAM [ARGS...]
# (NAME_TO_TYPE is the file's name as the program's own system spells it;
# "-" for both: only the question to end, answered "Да".)
set -euo pipefail
name=$1 file=$2
shift 2

# The places of the two inputs and the button in the window, from the
# layout's pixels (engine/shell/src/layout.cpp): the panel at (5, 5), the quantity
# at (15, 193) in it, the substance at (15, 70).
quantity=(40 208)
substance=(85 85)
quit=(142 344)  # "Выход", at (105, 332) in the window

# xdotool matches titles in a UTF-8 locale, whatever the program is given.
xdo() { LC_ALL=C.UTF-8 xdotool "$@"; }

# The window whose title begins so; Wine under a Russian locale writes the
# title only to _NET_WM_NAME whole, where xdotool's search does not look.
wait_window() {  # start of the title, [tenths of a second]: prints the id
  local id
  for _ in $(seq "${2:-300}"); do
    for id in $(xdo search --onlyvisible --name '.' 2>/dev/null); do
      case $(LC_ALL=C.UTF-8 xprop -id "$id" -notype _NET_WM_NAME 2>/dev/null) in
        *"= \"$1"*) echo "$id"; return 0 ;;
      esac
    done
    sleep 0.1
  done
  echo "no window \"$1\" appeared" >&2
  return 1
}

# Until the window takes the keys: Qt on xcb gives the X input focus to the
# window it activates (a dialog as it shows it, the main window at its first
# click); Wine leaves that focus with the pointer and hands the keys to the
# window it activated.
wait_keys() {  # window id
  case ${QT_QPA_PLATFORM:-} in
    xcb*) ;;
    *) return 0 ;;
  esac
  for _ in $(seq 300); do
    [ "$(xdo getwindowfocus -f 2>/dev/null)" = "$1" ] && return 0
    sleep 0.1
  done
  echo "the window $1 never took the keyboard" >&2
  return 1
}

"$@" &
program=$!
trap 'kill $program 2>/dev/null || true' EXIT

form=$(wait_window 'Оценка химической обстановки')
if [ "$name" != - ]; then
# The program handles the clicks and keys in the order they come: a key
# after a click goes where the click put the focus, and the substance's
# keys to its list, which is open by then. The first click activates the
# window.
xdo mousemove --window "$form" "${quantity[@]}" click 1
wait_keys "$form"
xdo key --clearmodifiers End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
xdo type --delay 50 2500
xdo mousemove --window "$form" "${substance[@]}" click 1
xdo key Down Down Return
xdo key --clearmodifiers ctrl+s
dialog=$(wait_window 'Сохранить')
wait_keys "$dialog"
# Keys sent as Wine's dialog comes up may go to none: while the dialog stays
# open and no file comes, the name again, over what the field holds.
for attempt in 1 2 3; do
  [ "$attempt" = 1 ] || xdo key --clearmodifiers ctrl+a
  xdo type --delay 20 "$name"
  xdo key Return
  for _ in $(seq 100); do
    [ -s "$file" ] && break 2
    sleep 0.1
  done
  xprop -id "$dialog" >/dev/null 2>&1 || break
done
for _ in $(seq 300); do
  [ -s "$file" ] && break
  sleep 0.1
done
[ -s "$file" ] || { echo "the dialog ($dialog) saved nothing" >&2; exit 1; }
fi
# A click while the save dialog is still closing may be lost: clicked again
# until the question comes.
question=
for _ in 1 2 3 4 5 6; do
  xdo mousemove --window "$form" "${quit[@]}" click 1
  if question=$(wait_window 'Завершение работы' 50 2>/dev/null); then
    break
  fi
done
[ -n "$question" ] || { echo "no question \"Завершение работы\" after \"Выход\"" >&2; exit 1; }
wait_keys "$question"
for _ in 1 2 3; do
  xdo key Return  # "Да" is the default button
  for _ in $(seq 50); do
    kill -0 "$program" 2>/dev/null || break 2
    sleep 0.1
  done
done
status=0
wait "$program" || status=$?
trap - EXIT
if [ "$status" != 0 ]; then
  echo "the program ended with status $status" >&2
  exit 1
fi
