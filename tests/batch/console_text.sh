#!/usr/bin/env bash
# sdyav-batch.exe in a Windows console: Wine gives one when the program runs
# on a terminal, here a pseudo-terminal of script(1). Its Russian help and
# messages must read as Russian there, not as UTF-8 bytes shown in the
# console's code page. Usage: console_text.sh WINE_RUN DIRECTORY_OF_THE_EXE
set -euo pipefail
wine_run=$1
cd "$2"
# UTF-8 on the Unix side of Wine's console; Russian for the program alone.
run() {  # arguments of sdyav-batch.exe
  LC_ALL=C.UTF-8 script -qec \
    "'$wine_run' cmd /c \"set LC_ALL=ru_RU.UTF-8&& sdyav-batch.exe $*\"" /dev/null </dev/null
}
fail=0
expect() {  # what, text, output
  if ! grep -qF -- "$2" <<<"$3"; then
    echo "$1 in a console: no \"$2\" in:" >&2
    printf '%s\n' "$3" | head -5 >&2
    fail=1
  fi
}
expect "the help" "Использование: sdyav-batch [ПАРАМЕТР]..." "$(run --help)"
expect "a message" 'неизвестный аргумент "--bogus"; см. --help' "$(run --bogus)"
exit "$fail"
