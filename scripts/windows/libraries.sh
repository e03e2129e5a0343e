#!/usr/bin/env bash
# Builds the libraries the core links (zlib, minizip, libpng, libjpeg-turbo,
# libtiff, PCRE2) for Windows x86-64 from Debian's own source packages of the
# main suite, and GoogleTest from the sources Debian installs, as DLLs with
# their import libraries, pkg-config files and CMake packages:
#   scripts/windows/libraries.sh CACHE_FOLDER
# prints the install prefix, CACHE_FOLDER/windows-libraries-<key>. The key
# covers every version (the source packages, GoogleTest, the compiler) and
# this script, so the prefix is reused while none of them changes.
# Needs the source entry that scripts/windows/setup.sh adds.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=$1
sources=(zlib minizip libpng1.6 libjpeg-turbo tiff pcre2)

# The newest version of a source package in the lists (the main suite's).
source_version() {
  local newest="" version
  for version in $(apt-cache showsrc --only-source "$1" 2>/dev/null | sed -n 's/^Version: //p'); do
    if [ -z "$newest" ] || dpkg --compare-versions "$version" gt "$newest"; then newest=$version; fi
  done
  [ -n "$newest" ] || { echo "no source package $1: is the source entry there (scripts/windows/setup.sh)?" >&2; exit 1; }
  echo "$newest"
}

versions=""
for package in "${sources[@]}"; do versions+="$package $(source_version "$package")"$'\n'; done
versions+="googletest $(dpkg-query -W -f='${Version}' googletest)"$'\n'
versions+="mingw-w64 $(x86_64-w64-mingw32-gcc-posix -dumpfullversion) $(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev)"$'\n'
key=$( (printf '%s' "$versions"; cat "$0" "$here/../../cmake/toolchain-mingw64.cmake") | sha256sum | cut -c1-16)
prefix=$cache/windows-libraries-$key

mkdir -p "$cache"
exec 9>"$cache/windows-libraries.lock"
flock 9
if [ -f "$prefix/VERSIONS" ]; then
  echo "$prefix"
  exit 0
fi
echo "Building the Windows libraries into $prefix:" >&2
printf '%s' "$versions" | sed 's/^/  /' >&2
rm -rf "$prefix"
work=$(mktemp -d /tmp/velquor-windows-libraries.XXXXXX)
trap 'rm -rf "$work"' EXIT
log=$work/build.log
toolchain=$here/../../cmake/toolchain-mingw64.cmake
jobs=$(nproc)

fail() {
  echo "building $1 for Windows failed; the end of its log:" >&2
  tail -n 40 "$log" >&2
  exit 1
}

# Fetches and unpacks (with Debian's patches) the given version of a source package.
fetch() {
  local package=$1 version=$2
  (cd "$work" && apt-get source -q "$package=$version" >>"$log" 2>&1) || fail "$package (apt-get source)"
  # Unpacked into <package>-<upstream version>: no epoch, no Debian revision.
  local upstream=${version#*:}
  local folder=$work/$package-${upstream%-*}
  [ -d "$folder" ] || fail "$package (unpacked folder)"
  echo "$folder"
}

# A CMake project, configured for Windows and installed into the prefix.
cmake_build() {
  local name=$1 source=$2
  shift 2
  cmake -S "$source" -B "$work/build-$name" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DVELQUOR_WIN_PREFIXES="$prefix" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_CROSSCOMPILING_EMULATOR= "$@" >>"$log" 2>&1 || fail "$name (configure)"
  cmake --build "$work/build-$name" -j "$jobs" >>"$log" 2>&1 || fail "$name (build)"
  cmake --install "$work/build-$name" >>"$log" 2>&1 || fail "$name (install)"
}

version_of() { sed -n "s/^$1 //p" <<<"$versions"; }

zlib=$(fetch zlib "$(version_of zlib)")
# Debian's repacked source leaves out win32/, whose resource file holds only
# the DLL's version information: written here from zlib.h.
mkdir -p "$zlib/win32"
[ -f "$zlib/win32/zlib1.rc" ] || cat >"$zlib/win32/zlib1.rc" <<'EOF'
#include <winver.h>
#include "zlib.h"
1 VERSIONINFO
  FILEVERSION ZLIB_VER_MAJOR,ZLIB_VER_MINOR,ZLIB_VER_REVISION,0
  PRODUCTVERSION ZLIB_VER_MAJOR,ZLIB_VER_MINOR,ZLIB_VER_REVISION,0
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "040904E4"
    BEGIN
      VALUE "FileDescription", "zlib data compression library\0"
      VALUE "FileVersion", ZLIB_VERSION "\0"
      VALUE "OriginalFilename", "zlib1.dll\0"
    END
  END
  BLOCK "VarFileInfo"
  BEGIN
    VALUE "Translation", 0x0409, 1252
  END
END
EOF
cmake_build zlib "$zlib" -DBUILD_SHARED_LIBS=ON
# zlib names its import library libzlib.dll.a; the name -lz that its own
# pkg-config file gives is provided too.
cp "$prefix/lib/libzlib.dll.a" "$prefix/lib/libz.dll.a"
rm -f "$prefix/lib/libzlibstatic.a"

# minizip: Debian builds it with Automake; these are the same sources and
# headers (iowin32 included, as on Windows), as one DLL.
minizip=$(fetch minizip "$(version_of minizip)")
(
  cd "$minizip"
  x86_64-w64-mingw32-gcc-posix -O2 -shared -o libminizip-1.dll ioapi.c mztools.c unzip.c zip.c iowin32.c \
    -I"$prefix/include" -L"$prefix/lib" -lzlib -Wl,--out-implib,libminizip.dll.a
) >>"$log" 2>&1 || fail minizip
mkdir -p "$prefix/include/minizip" "$prefix/bin" "$prefix/lib/pkgconfig"
cp "$minizip"/{crypt.h,ioapi.h,mztools.h,unzip.h,zip.h,iowin32.h} "$prefix/include/minizip/"
cp "$minizip/libminizip-1.dll" "$prefix/bin/"
cp "$minizip/libminizip.dll.a" "$prefix/lib/"
# Its headers include <zlib.h>, which on Debian is in the default include path.
cat >"$prefix/lib/pkgconfig/minizip.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include/minizip

Name: minizip
Description: Minizip zip file manipulation library
Version: $(version_of minizip | sed 's/-.*//')
Requires: zlib
Libs: -L\${libdir} -lminizip
Cflags: -I\${includedir} -I\${prefix}/include
EOF

libpng=$(fetch libpng1.6 "$(version_of libpng1.6)")
cmake_build libpng "$libpng" -DPNG_SHARED=ON -DPNG_STATIC=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DPNG_HARDWARE_OPTIMIZATIONS=ON -Dld-version-script=OFF

libjpeg=$(fetch libjpeg-turbo "$(version_of libjpeg-turbo)")
cmake_build libjpeg "$libjpeg" -DENABLE_SHARED=ON -DENABLE_STATIC=OFF -DWITH_TURBOJPEG=OFF -DWITH_SIMD=ON \
  -DREQUIRE_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=nasm

# libtiff with the codecs of the libraries above (zlib's Deflate, JPEG) and
# its own; the optional codec libraries Debian also links are left out.
tiff=$(fetch tiff "$(version_of tiff)")
cmake_build tiff "$tiff" -DBUILD_SHARED_LIBS=ON -Dtiff-tools=OFF -Dtiff-tests=OFF -Dtiff-contrib=OFF \
  -Dtiff-docs=OFF -Dcxx=OFF -Djbig=OFF -Dlerc=OFF -Dlzma=OFF -Dwebp=OFF -Dzstd=OFF -Dlibdeflate=OFF \
  -Dsphinx=OFF -Dzlib=ON -Djpeg=ON -DCMAKE_DISABLE_FIND_PACKAGE_OpenGL=ON -DCMAKE_DISABLE_FIND_PACKAGE_GLUT=ON

pcre2=$(fetch pcre2 "$(version_of pcre2)")
cmake_build pcre2 "$pcre2" -DBUILD_SHARED_LIBS=ON -DBUILD_STATIC_LIBS=OFF -DPCRE2_BUILD_PCRE2_8=ON \
  -DPCRE2_BUILD_PCRE2_16=ON -DPCRE2_BUILD_PCRE2_32=OFF -DPCRE2_SUPPORT_JIT=ON -DPCRE2_BUILD_PCRE2GREP=OFF \
  -DPCRE2_BUILD_TESTS=OFF -DPCRE2_SUPPORT_LIBBZ2=OFF -DPCRE2_SUPPORT_LIBZ=OFF -DPCRE2_SUPPORT_LIBEDIT=OFF \
  -DPCRE2_SUPPORT_LIBREADLINE=OFF

# GoogleTest from the sources of Debian's googletest package.
cmake_build googletest /usr/src/googletest -DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=OFF

x86_64-w64-mingw32-strip --strip-unneeded "$prefix"/bin/*.dll
printf '%s' "$versions" >"$prefix/VERSIONS"
echo "$prefix"
