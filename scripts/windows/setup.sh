#!/usr/bin/env bash
# Installs what the Windows build and its tests need (mingw-w64 with posix
# threads, Wine, the tools that unpack Debian's source packages), adds the
# source entry of the system's main suite, and refreshes the lists of source
# packages so that `apt-get source` takes that suite's versions.
set -euo pipefail

packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64 dpkg-dev cmake ninja-build pkg-config nasm
  xvfb xauth imagemagick python3 python3-pil zip unzip fonts-dejavu-core
  googletest qt6-base-dev qt6-base-dev-tools
)
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -q >/dev/null
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
fi

# The source entry: the existing binary entry of the main suite (the release's
# own codename, not -updates or -security), as deb-src, naming the same
# mirror. Only that suite's sources are served, so only it is added.
. /etc/os-release
suite=${VERSION_CODENAME:?no release codename in /etc/os-release}
entry=/etc/apt/sources.list.d/velquor-deb-src.sources
list=/etc/apt/sources.list.d/velquor-deb-src.list
if [ ! -s "$entry" ] && [ ! -s "$list" ]; then
  stanzas=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null | awk -v suite="$suite" '
    BEGIN { RS = ""; ORS = "\n\n" }
    /(^|\n)Types:[^\n]*[ \t]deb([ \t]|\n|$)/ || /(^|\n)Types: deb(\n|$)/ {
      if ($0 !~ ("(^|\n)Suites:([^\n]*[ \t])?" suite "([ \t]|\n|$)")) next
      if ($0 ~ /(^|\n)Enabled: *no/) next
      out = ""
      n = split($0, lines, "\n")
      for (i = 1; i <= n; i++) {
        line = lines[i]
        if (line ~ /^Types:/) line = "Types: deb-src"
        else if (line ~ /^Suites:/) line = "Suites: " suite
        else if (line ~ /^#/) continue
        out = out line "\n"
      }
      printf "%s\n", out
    }')
  if [ -n "$stanzas" ]; then
    printf '%s\n' "$stanzas" | "${sudo_cmd[@]}" tee "$entry" >/dev/null
  else
    lines=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      awk -v suite="$suite" '$1 == "deb" { i = 2; if ($2 ~ /^\[/) while ($i !~ /\]$/) i++; if ($2 ~ /^\[/) i++;
        if ($(i + 1) == suite) { $1 = "deb-src"; print } }' | sort -u)
    [ -n "$lines" ] || { echo "no entry of the main suite $suite to take the source entry from" >&2; exit 1; }
    printf '%s\n' "$lines" | "${sudo_cmd[@]}" tee "$list" >/dev/null
  fi
  echo "Added the source entry of $suite: $(ls "$entry" "$list" 2>/dev/null)"
fi
"${sudo_cmd[@]}" apt-get update -q >/dev/null
