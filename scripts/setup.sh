#!/usr/bin/env bash
# Installs the Debian packages that building, testing and the demo need.
# Quick when everything is there: the package lists are only refreshed when
# something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git ccache
  qt6-base-dev libgl-dev
  zlib1g-dev libminizip-dev libpcre2-dev libpng-dev libjpeg62-turbo-dev libtiff-dev
  libgtest-dev libgmock-dev libbenchmark-dev libstb-dev
  clang libclang-rt-14-dev clang-tidy
  xvfb xauth imagemagick fonts-dejavu-core
  zip unzip python3 python3-pil time
  dpkg-dev file desktop-file-utils
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
