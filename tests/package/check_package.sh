#!/usr/bin/env bash
# Checks the Debian package that cpack makes from a build tree.
#
#   check_package.sh CHECK BUILD_DIR SOURCE_DIR VERSION CPACK APP_ID
#
# CHECK "build" makes the package afresh in BUILD_DIR/package-check and
# unpacks it there; every other check reads that package.
set -euo pipefail
# The Russian texts are matched as characters.
export LC_ALL=C.UTF-8

check=$1 build=$2 source=$3 version=$4 cpack=$5 id=$6
out=$build/package-check
arch=$(dpkg --print-architecture)
deb=$out/sdyav_${version}_${arch}.deb
root=$out/root
failed=0

fail() {
  echo "FAIL: $*" >&2
  failed=1
}

check_build() {
  rm -rf "$out"
  mkdir -p "$out"
  (cd "$build" && "$cpack" -G DEB -B "$out" --config "$build/CPackConfig.cmake")
  if [ ! -f "$deb" ]; then
    fail "cpack made no $(basename "$deb"); $out holds: $(ls "$out")"
    return
  fi
  dpkg-deb -x "$deb" "$root"
}

check_lintian() {
  # Every tag is shown, down to the pedantic and experimental ones; an error
  # or a warning fails.
  local tags status=0
  tags=$(lintian --fail-on error,warning --display-info --display-experimental --pedantic \
    --info "$deb") || status=$?
  echo "${tags:-lintian: no tag}"
  [ "$status" -eq 0 ] || fail "lintian"
}

check_appstream() {
  appstreamcli validate --no-net --strict --pedantic --explain \
    "$root/usr/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
  # The tree as installed: the desktop entry the metainfo launches is there.
  appstreamcli validate-tree --no-net --strict "$root" || fail "appstreamcli validate-tree"
}

# The value of KEY in the desktop entry's main group.
desktop_value() {
  sed -n '/^\[Desktop Entry\]/,/^\[/{s/^'"$1"'=//p}' "$root/usr/share/applications/$id.desktop"
}

check_desktop() {
  local file=$root/usr/share/applications/$id.desktop messages
  [ -f "$file" ] || { fail "no desktop entry named $id.desktop"; return; }
  # desktop-file-validate returns 0 on warnings and hints: any message fails.
  messages=$(desktop-file-validate "$file" 2>&1) || true
  [ -z "$messages" ] || fail "desktop-file-validate: $messages"
  echo "desktop-file-validate: ${messages:-no message}"

  local main=0 category
  IFS=';' read -ra categories <<<"$(desktop_value Categories)"
  for category in "${categories[@]}"; do
    case $category in
      AudioVideo | Audio | Video | Development | Education | Game | Graphics | Network | Office | \
        Science | Settings | System | Utility) main=$((main + 1)) ;;
    esac
  done
  [ "$main" -eq 1 ] || fail "Categories names $main main categories, not one: ${categories[*]}"
  [ -n "$(desktop_value Keywords)" ] || fail "no Keywords"
  desktop_value 'Keywords\[ru\]' | grep -q -P '\p{Cyrillic}' || fail "no Keywords[ru] in Russian"

  local exec icon
  exec=$(desktop_value Exec | cut -d' ' -f1)
  [ -x "$root/usr/bin/$exec" ] || fail "Exec=$exec is not a program of the package"
  icon=$(desktop_value Icon)
  [ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
    fail "Icon=$icon has no scalable icon in the package"
}

check_contents() {
  local listing
  listing=$(dpkg-deb -c "$deb")
  local path
  for path in \
    usr/bin/sdyav usr/bin/sdyav-batch \
    usr/share/man/man1/sdyav.1.gz usr/share/man/man1/sdyav-batch.1.gz \
    usr/share/man/ru/man1/sdyav.1.gz usr/share/man/ru/man1/sdyav-batch.1.gz \
    usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
    usr/share/icons/hicolor/{48x48,64x64,128x128,256x256}/apps/sdyav.png \
    usr/share/icons/hicolor/scalable/apps/sdyav.svg \
    usr/share/doc/sdyav/copyright usr/share/doc/sdyav/changelog.gz; do
    grep -q " \./$path\$" <<<"$listing" || fail "the package lacks /$path"
  done
  local owners
  owners=$(awk '$2 != "root/root"' <<<"$listing")
  [ -z "$owners" ] || fail "not owned by root: $owners"

  local program
  for program in sdyav sdyav-batch; do
    grep -q "^-rwxr-xr-x .* \./usr/bin/$program\$" <<<"$listing" ||
      fail "/usr/bin/$program is not mode 755"
    if readelf -S -W "$root/usr/bin/$program" | grep -q -E ' \.(symtab|debug_[a-z]+) '; then
      fail "/usr/bin/$program is not stripped"
    fi
  done

  local size actual
  for size in 48 64 128 256; do
    actual=$(file -b "$root/usr/share/icons/hicolor/${size}x${size}/apps/sdyav.png")
    [[ $actual == *"PNG image data, $size x $size,"* ]] || fail "the ${size}x${size} icon is: $actual"
  done

  cmp -s <(gzip -dc "$root/usr/share/doc/sdyav/changelog.gz") "$source/packaging/changelog" ||
    fail "changelog.gz is not packaging/changelog"
  cmp -s "$root/usr/share/doc/sdyav/copyright" "$source/packaging/copyright" ||
    fail "copyright is not packaging/copyright"

  local page text warnings
  for page in man1/sdyav man1/sdyav-batch ru/man1/sdyav ru/man1/sdyav-batch; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l \
      "$root/usr/share/man/$page.1.gz" 2>&1 >/dev/null) || true
    [ -z "$warnings" ] || fail "$page(1): $warnings"
  done
  # The window's pages, the package's description and the metainfo tell of
  # the zone window, the report, print, PDF and help, the map and the
  # situation file, with every command's key.
  local described key
  for described in \
    "$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$root/usr/share/man/man1/sdyav.1.gz" 2>/dev/null)" \
    "$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$root/usr/share/man/ru/man1/sdyav.1.gz" 2>/dev/null)" \
    "$(field Description)" "$(cat "$root/usr/share/metainfo/$id.metainfo.xml")"; do
    for key in F1 F2 Ctrl+S Ctrl+O Ctrl+Shift+S Ctrl+P Ctrl+E Ctrl+Shift+C Ctrl+D \
      PDF PNG SVG A4 JPEG TIFF WebP .sdyav.json; do
      grep -q -F -- "$key" <<<"$described" || fail "a description lacks \"$key\": ${described:0:60}..."
    done
  done
  # The two programs' pages of one language agree: the same date, written
  # the same way, and the same names of their sections, the synopsis first.
  local lang sdyav batch
  for lang in man1 ru/man1; do
    sdyav=$(gzip -dc "$root/usr/share/man/$lang/sdyav.1.gz")
    batch=$(gzip -dc "$root/usr/share/man/$lang/sdyav-batch.1.gz")
    [ "$(man_date <<<"$sdyav")" = "$(man_date <<<"$batch")" ] ||
      fail "$lang: sdyav(1) is of $(man_date <<<"$sdyav"), sdyav-batch(1) of $(man_date <<<"$batch")"
    [ -n "$(man_date <<<"$sdyav")" ] || fail "$lang/sdyav(1) has no date"
    [ "$(grep -m2 '^\.SH' <<<"$sdyav")" = "$(grep -m2 '^\.SH' <<<"$batch")" ] ||
      fail "$lang: the pages' first sections are $(grep -m2 '^\.SH' <<<"$sdyav" | tr '\n' ' ')and $(grep -m2 '^\.SH' <<<"$batch" | tr '\n' ' ')"
  done
  # The pages of sdyav-batch are its --help in English and in Russian: every
  # option and every Russian word the help names is on the page, whole, but
  # for the two headings help2man makes its sections of.
  local dir locale word
  for dir in man1:C.UTF-8 ru/man1:ru_RU.UTF-8; do
    locale=${dir#*:}
    dir=${dir%:*}
    text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$root/usr/share/man/$dir/sdyav-batch.1.gz" 2>/dev/null)
    while read -r word; do
      grep -q -F -- "$word" <<<"$text" || fail "$dir/sdyav-batch(1) lacks \"$word\" of --help"
    done < <(LC_ALL=$locale "$root/usr/bin/sdyav-batch" --help | grep -o -P -- '--[a-z][a-z-]*|\p{Cyrillic}+' |
      grep -v -x -e Использование -e Параметры | sort -u)
  done
}

# The date field of the manual page on standard input.
man_date() {
  sed -n 's/^\.TH [^ ]* "\{0,1\}1"\{0,1\} "\([^"]*\)".*/\1/p' | head -n 1
}

# The value of FIELD in the package's control file.
field() {
  dpkg-deb -f "$deb" "$1"
}

check_control() {
  [ "$(field Package)" = sdyav ] || fail "Package: $(field Package)"
  [ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
  [ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
  [ "$(field Section)" = science ] || fail "Section: $(field Section)"
  [ "$(field Priority)" = optional ] || fail "Priority: $(field Priority)"
  [[ "$(field Maintainer)" == "the sdyav developers <"*@*">" ]] || fail "Maintainer: $(field Maintainer)"
  [ "$(field Recommends)" = "qt6-translations-l10n, qt6-image-formats-plugins" ] ||
    fail "Recommends: $(field Recommends)"

  local depends dependency
  depends=$(field Depends)
  # The fonts by name; the libraries as dpkg-shlibdeps found them, with the
  # least version that the programs need.
  for dependency in 'fonts-liberation' 'libc6 (>= ' 'libstdc++6 (>= ' 'libqt6core6 (>= ' \
    'libqt6widgets6 (>= '; do
    [[ ", $depends" == *", $dependency"* ]] || fail "Depends lacks $dependency: $depends"
  done

  local description
  description=$(field Description)
  local summary=${description%%$'\n'*}
  [ -n "$summary" ] && [ ${#summary} -le 80 ] || fail "the short description: \"$summary\""
  [ "$(wc -l <<<"$description")" -ge 4 ] || fail "the long description is missing or short: $description"
}

check_versions() {
  local changelog metainfo
  changelog=$(dpkg-parsechangelog -l "$source/packaging/changelog" -S Version)
  [ "$changelog" = "$version" ] || fail "packaging/changelog's last entry is $changelog, not $version"
  metainfo=$(grep -o -m1 '<release version="[^"]*" date="[^"]*"' \
    "$source/packaging/$id.metainfo.xml" || true)
  local date
  date=$(date -u -d "$(dpkg-parsechangelog -l "$source/packaging/changelog" -S Date)" +%F)
  [ "$metainfo" = "<release version=\"$version\" date=\"$date\"" ] ||
    fail "the metainfo's last release is $metainfo, not version $version of $date"
}

declare -F "check_$check" >/dev/null || { echo "no check \"$check\"" >&2; exit 2; }
"check_$check"
exit "$failed"
