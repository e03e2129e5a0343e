#!/usr/bin/env bash
# Puts beside the Windows programs in a folder the DLLs they load: the
# libraries, the mingw-w64 runtime (libstdc++, libgcc, winpthreads), Qt's
# libraries and its platforms/ and styles/ plugins:
#   scripts/windows/runtime.sh FOLDER LIBRARIES_PREFIX QT_PREFIX [--no-test-libraries]
set -euo pipefail
folder=$1 libraries=$2 qt=$3
mkdir -p "$folder/platforms" "$folder/styles"
cp -u "$libraries"/bin/*.dll "$folder/"
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
  cp -u "$(x86_64-w64-mingw32-g++-posix -print-file-name="$dll")" "$folder/"
done
qt_dlls=(Qt6Core Qt6Gui Qt6Widgets)
[ "${4:-}" = --no-test-libraries ] || qt_dlls+=(Qt6Test)
for dll in "${qt_dlls[@]}"; do cp -u "$qt/bin/$dll.dll" "$folder/"; done
cp -u "$qt"/plugins/platforms/*.dll "$folder/platforms/"
cp -u "$qt"/plugins/styles/*.dll "$folder/styles/" 2>/dev/null || rmdir "$folder/styles"
