# Sourced by the scripts that build a library from Debian's own source
# package for a cross build (build-qt-windows.sh, build-geographiclib.sh).
# Before sourcing, set cache (the folder under which the downloads go).
#
#   fetch_source PACKAGE VERSION SUMS   SUMS: the name of an array, file -> SHA-256
#
# The package's files come into $cache/sources through a source list of our
# own that names the mirrors the machine's apt already uses, so the
# machine's apt stays as it is; a file that differs from its pinned sum
# stops the build.

downloads=$cache/sources

sums_ok() {  # name of an array: file -> SHA-256
  local -n sums=$1
  local f
  for f in "${!sums[@]}"; do
    [ -f "$downloads/$f" ] || return 1
  done
  (cd "$downloads" && for f in "${!sums[@]}"; do echo "${sums[$f]}  $f"; done | sha256sum --quiet -c -)
}

apt_updated=
fetch_source() {  # source package, version, name of its array of sums
  sums_ok "$3" 2>/dev/null && return
  echo "$(basename "$0"): fetching the source package $1 $2" >&2
  local apt=$cache/apt f
  local apt_options=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt/sources.list.d"
    -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o APT::Sandbox::User=root -q)
  if [ -z "$apt_updated" ]; then
    rm -rf "$apt"
    mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial" "$downloads"
    shopt -s nullglob
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$apt/sources.list.d/derived.list"
    done
    for f in /etc/apt/sources.list.d/*.sources; do
      sed 's/^Types:.*/Types: deb-src/I' "$f" >"$apt/sources.list.d/$(basename "$f")"
    done
    shopt -u nullglob
    apt-get "${apt_options[@]}" update >&2
    apt_updated=1
  fi
  (cd "$downloads" && apt-get "${apt_options[@]}" source --download-only "$1=$2" >&2)
  sums_ok "$3" || { echo "$(basename "$0"): the downloaded $1 differs from the pinned SHA-256 sums" >&2; exit 1; }
}
