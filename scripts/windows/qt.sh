#!/usr/bin/env bash
# Qt 6 for Windows x86-64 (qtbase: Core, Gui, Widgets, Test; the windows and
# offscreen platform plugins), made ready in a cache outside the clone:
#   scripts/windows/qt.sh CACHE_FOLDER
# prints Qt's install prefix. It is the prebuilt archive ../shared/toolchains/
# qt6-mingw64.tar.xz unpacked, when that is there; otherwise Qt built with
# mingw-w64 from Debian's own qt6-base source package, the version of the
# host Qt whose moc, rcc and uic the cross build uses (about 50 minutes on two
# cores, once per version). Needs the source entry scripts/windows/setup.sh adds.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cache=$1
archive=${VELQUOR_QT_ARCHIVE:-$root/../shared/toolchains/qt6-mingw64.tar.xz}
mkdir -p "$cache"
exec 9>"$cache/windows-qt.lock"
flock 9

if [ -f "$archive" ]; then
  folder=$cache/windows-qt-archive-$(sha256sum "$archive" | cut -c1-16)
  if [ ! -f "$folder/complete" ]; then
    rm -rf "$folder"
    mkdir -p "$folder"
    tar -xf "$archive" -C "$folder"
    touch "$folder/complete"
  fi
  echo "$folder/qt6-mingw64"
  exit 0
fi

version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
apt-cache showsrc --only-source qt6-base | grep -qx "Version: $version" ||
  { echo "the source package qt6-base $version (the host Qt's) is not in the lists" >&2; exit 1; }
key=$( (echo "$version $(x86_64-w64-mingw32-gcc-posix -dumpfullversion)"; cat "$0" "$root/cmake/toolchain-mingw64.cmake") |
  sha256sum | cut -c1-16)
folder=$cache/windows-qt-$key
if [ -f "$folder/complete" ]; then
  echo "$folder/qt6-mingw64"
  exit 0
fi
echo "Building Qt $version for Windows into $folder (no prebuilt archive at $archive)" >&2
rm -rf "$folder"
work=$(mktemp -d /tmp/velquor-windows-qt.XXXXXX)
trap 'rm -rf "$work"' EXIT
log=$work/build.log
(cd "$work" && apt-get source -q --download-only "qt6-base=$version" >"$log" 2>&1) ||
  { tail -n 20 "$log" >&2; exit 1; }
tar -xf "$work"/qt6-base_*.orig.tar.xz -C "$work"
source=$(ls -d "$work"/qtbase-everywhere-src-*)
# OpenGL is off, and dynamic GL with it (Qt 6.4's Windows plugin builds with
# neither or both); tablet events are off, Debian's source lacks their header.
cmake -G Ninja -S "$source" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" \
  -DCMAKE_CROSSCOMPILING_EMULATOR= -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_INSTALL_PREFIX="$folder/qt6-mingw64" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF \
  -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF -DFEATURE_concurrent=OFF -DFEATURE_printsupport=OFF \
  -DFEATURE_xml=OFF -DFEATURE_testlib=ON -DFEATURE_tabletevent=OFF -DFEATURE_dynamicgl=OFF >>"$log" 2>&1 ||
  { tail -n 40 "$log" >&2; exit 1; }
nice -n 5 cmake --build "$work/build" -j "$(nproc)" >>"$log" 2>&1 || { tail -n 40 "$log" >&2; exit 1; }
cmake --install "$work/build" >>"$log" 2>&1 || { tail -n 40 "$log" >&2; exit 1; }
x86_64-w64-mingw32-strip --strip-unneeded "$folder"/qt6-mingw64/bin/*.dll "$folder"/qt6-mingw64/plugins/*/*.dll
touch "$folder/complete"
echo "$folder/qt6-mingw64"
