#!/usr/bin/env bash
# Builds Velquor for Windows x86-64 with mingw-w64 and tests it under Wine:
#   scripts/windows.sh            (as root, or a user with sudo, from the clone)
# 1. the packages (mingw-w64, Wine, ...), the source entry of the main suite;
# 2. the libraries the core links, from Debian's source packages, and
#    GoogleTest; Qt for Windows (the prebuilt ../shared/toolchains archive, or
#    built from Debian's source package): both in a cache outside the clone
#    ($VELQUOR_CACHE, else /var/cache/velquor as root, ~/.cache/velquor
#    otherwise), reused while their versions are unchanged;
# 3. the core, its tests, velquor-cli.exe, velquor.exe and the Qt tests in
#    build-win/ (programs and the DLLs they need in build-win/bin);
# 4. every test under Wine in a fresh prefix; velquor-cli.exe's output on the
#    sample data compared with the Linux build's (build/); velquor.exe started
#    under Xvfb with the windows platform on the sample data, its screenshot
#    checked; the folder a Windows modder unzips, as
#    build-win/velquor-<version>-windows-x64.zip.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-win
if [ "$(id -u)" -eq 0 ]; then
  cache=${VELQUOR_CACHE:-/var/cache/velquor}
else
  cache=${VELQUOR_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/velquor}
fi

timings=()
step_start=0
step() {
  finish_step
  step_name=$1
  step_start=$(date +%s)
  echo "== Windows: $1 =="
}
finish_step() {
  if [ "$step_start" -ne 0 ]; then timings+=("$(printf '%5d s  %s' $(($(date +%s) - step_start)) "$step_name")"); fi
  step_start=0
}

step "packages and the source entry"
scripts/windows/setup.sh

step "libraries (zlib, minizip, libpng, libjpeg-turbo, libtiff, PCRE2, GoogleTest)"
libraries=$(scripts/windows/libraries.sh "$cache")
echo "$libraries"

step "Qt"
qt=$(scripts/windows/qt.sh "$cache")
echo "$qt"

step "build"
# The preset a developer uses too (CMakePresets.json); build-win/bin gets the
# programs and, beside them, the DLLs they load. With ccache, compilations are
# shared between clones (paths taken relative to the clone).
if command -v ccache >/dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
fi
VELQUOR_WIN_PREFIXES="$libraries;$qt" cmake --preset windows-cross >/dev/null
scripts/windows/runtime.sh "$build/bin" "$libraries" "$qt"
# The offscreen platform of the Qt tests takes its fonts from lib/fonts beside the programs.
mkdir -p "$build/bin/lib"
ln -sfn /usr/share/fonts/truetype/dejavu "$build/bin/lib/fonts"
cmake --build "$build" -j "$(nproc)"

step "a fresh Wine prefix"
# No Mono or Gecko: nothing but Wine itself is in the prefix.
export WINEPREFIX=$build/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
[ ! -e "$WINEPREFIX" ] || { wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"; }
trap 'wineserver -k 2>/dev/null || true' EXIT
wineboot -i >/dev/null 2>&1
wineserver -w

step "tests under Wine"
# One Wine server for all of them, rather than one started per program. The
# prefix's first program is not a test: CTest was seen waiting on the first
# program started in a fresh prefix long after it had ended.
wineserver -p
wine "$build/bin/test_app.exe" --gtest_list_tests >/dev/null 2>&1
# One at a time: two at once under one Wine server made programs they start
# (reg, the CLI) fail now and then. The Qt tests run with the offscreen
# platform; their results are in a file of each (Qt Test writes to the
# debugger's output where there is no console).
if ! ctest --test-dir "$build" --output-on-failure -j 1 --timeout 600; then
  for log in "$build"/tests/ui/*.txt; do
    grep -q '^Totals: .* 0 failed' "$log" 2>/dev/null || { echo "== $log"; grep -v '^PASS' "$log"; }
  done
  exit 1
fi

step "velquor-cli.exe against the Linux build on the sample data"
[ -f build/build.ninja ] || scripts/build.sh build >/dev/null
cmake --build build --target velquor-cli velquor velquor_sample velquor_man_pages >/dev/null
python3 scripts/windows/compare_cli.py build "$build"

step "velquor.exe under Xvfb"
scripts/windows/sample_install.sh "$build/sample-data"
scripts/windows/window.sh "$build"

step "the Windows folder and its zip"
scripts/windows/package.sh "$build" "$libraries" "$qt"

finish_step
echo "Windows steps:"
printf '%s\n' "${timings[@]}"
