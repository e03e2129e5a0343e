#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks it: the programs,
# the desktop entry, the icons and the manual pages are in it, its
# dependencies were worked out, and the desktop entry passes
# desktop-file-validate. scripts/check_package.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)

rm -rf "$build/package"
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/package/velquor_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "expected one package in $build/package" >&2; exit 1; }
deb=${debs[0]}

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
missing=0
for file in ./usr/bin/velquor ./usr/bin/velquor-cli ./usr/share/applications/velquor.desktop \
            ./usr/share/man/man1/velquor-cli.1.gz ./usr/share/man/man1/velquor.1.gz; do
  grep -qxF "$file" <<<"$contents" || { echo "missing from the package: $file" >&2; missing=1; }
done
for size in 16 32 48 64 128 256; do
  file=./usr/share/icons/hicolor/${size}x${size}/apps/velquor.png
  grep -qxF "$file" <<<"$contents" || { echo "missing from the package: $file" >&2; missing=1; }
done
[ $missing -eq 0 ] || exit 1

depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libminizip1 libpng16-16; do
  grep -q "$library" <<<"$depends" || { echo "the package does not depend on $library: $depends" >&2; exit 1; }
done

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
desktop-file-validate "$unpacked/usr/share/applications/velquor.desktop"
"$unpacked/usr/bin/velquor-cli" --version >/dev/null
echo "Package checked: $deb"
