#!/usr/bin/env bash
# Lays the sample install into the Wine prefix in $WINEPREFIX where the
# sample's own prefix has it, C:\Games\Master of Orion 3, and names it in the
# prefix's registry as the game does (the 32-bit view), with Wine's reg:
#   scripts/windows/sample_install.sh SAMPLE_DATA_FOLDER (a build's sample-data)
set -euo pipefail
sample=$1
install="$WINEPREFIX/drive_c/Games/Master of Orion 3"
rm -rf "$install"
mkdir -p "$(dirname "$install")"
cp -r "$sample/wine/drive_c/Games/Master of Orion 3" "$install"
wine reg add 'HKLM\Software\Infogrames\Master Of Orion III' /v 'Program Location' /t REG_SZ \
  /d 'C:\Games\Master of Orion 3' /f /reg:32 >/dev/null
