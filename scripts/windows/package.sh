#!/usr/bin/env bash
# Gathers the folder a Windows modder unzips and runs, and zips it:
#   scripts/windows/package.sh BUILD_FOLDER LIBRARIES_PREFIX QT_PREFIX
# BUILD_FOLDER/velquor-<version>-windows-x64.zip holds velquor.exe,
# velquor-cli.exe, the DLLs they load (Qt's, the mingw-w64 runtime's, the
# libraries'), platforms/ and styles/, and the manual as text. Then it checks
# that every DLL a program or plugin in it imports is in it or part of Windows
# (Wine's system32), and that both programs start from the unzipped folder.
# The manual pages come from the Linux build in build/.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "$1" && pwd)
libraries=$2 qt=$3
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=velquor-$version-windows-x64
stage=$build/package
folder=$stage/$name
rm -rf "$stage" "$build/$name.zip"
mkdir -p "$folder"
cp "$build/bin/velquor.exe" "$build/bin/velquor-cli.exe" "$folder/"
"$here/runtime.sh" "$folder" "$libraries" "$qt" --no-test-libraries
# Windows' own platform only: offscreen, minimal and direct2d are for tests.
find "$folder/platforms" -type f ! -name qwindows.dll -delete

# The DLLs a PE file imports, in lower case.
imports() { x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z'; }

# Only the DLLs something in the folder loads.
declare -A needed=()
pending=("$folder"/*.exe "$folder"/platforms/*.dll "$folder"/styles/*.dll)
while ((${#pending[@]})); do
  file=${pending[0]}
  pending=("${pending[@]:1}")
  for dll in $(imports "$file"); do
    [ -z "${needed[$dll]:-}" ] || continue
    local_copy=$(find "$folder" -maxdepth 1 -iname "$dll" | head -n 1)
    [ -n "$local_copy" ] || continue
    needed[$dll]=1
    pending+=("$local_copy")
  done
done
for dll in "$folder"/*.dll; do
  base=$(basename "$dll" | tr 'A-Z' 'a-z')
  [ -n "${needed[$base]:-}" ] || rm "$dll"
done

# The manual pages, as the Linux build (build/) writes them, as text with Windows line ends.
mkdir -p "$folder/manual"
for page in velquor velquor-cli; do
  groff -mandoc -Tutf8 -P-c -P-b -P-u "$root/build/dist/man/$page.1" 2>/dev/null | sed 's/$/\r/' >"$folder/manual/$page.txt"
  [ -s "$folder/manual/$page.txt" ] || { echo "no manual page $page in build/dist/man" >&2; exit 1; }
done
sed 's/$/\r/' "$root/README.md" >"$folder/README.txt"

(cd "$stage" && zip -qr "$build/$name.zip" "$name")

# Everything a file in the folder imports is in it or part of Windows.
system32=$WINEPREFIX/drive_c/windows/system32
missing=0
while IFS= read -r -d '' file; do
  for dll in $(imports "$file"); do
    # API sets (api-ms-win-*, ext-ms-*) are names Windows' loader resolves to its own DLLs.
    case "${dll,,}" in api-ms-win-* | ext-ms-*) continue ;; esac
    if [ -z "$(find "$folder" -maxdepth 1 -iname "$dll")" ] && [ -z "$(find "$system32" -maxdepth 1 -iname "$dll")" ]; then
      echo "$(basename "$file") needs $dll, which is neither in the folder nor part of Windows" >&2
      missing=1
    fi
  done
done < <(find "$folder" -iname '*.exe' -print0 -o -iname '*.dll' -print0)
[ $missing -eq 0 ] || exit 1

# Both programs start from the unzipped folder.
check=$(mktemp -d)
trap 'rm -rf "$check"' EXIT
(cd "$check" && unzip -q "$build/$name.zip")
wine "$check/$name/velquor-cli.exe" --version
wine "$check/$name/velquor.exe" --version
echo "$build/$name.zip: $(unzip -l "$build/$name.zip" | tail -n 1 | awk '{print $2}') files, $(du -h "$build/$name.zip" | cut -f1)"
