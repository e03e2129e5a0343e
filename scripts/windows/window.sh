#!/usr/bin/env bash
# Starts the Windows build's window under Wine with the windows platform on a
# virtual X display, on the sample install that the Wine prefix's registry
# names (scripts/windows/sample_install.sh), and checks what it draws:
#   scripts/windows/window.sh BUILD_FOLDER
# 1. velquor.exe --version answers as on Linux;
# 2. velquor-demo.exe (the same window, walked to the sample archive and a
#    table as scripts/run.sh does) is shot with `import -window root`, and the
#    shot must show the tree and the table drawn;
# 3. velquor.exe itself starts, shows its window, and is shot too.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
shots=$build/screenshots
rm -rf "$shots"
mkdir -p "$shots"

linux=$("$here/../../build/src/ui/velquor" --version 2>/dev/null || true)

# Everything on the virtual display, --version too: the first program of a
# Wine session that has no display starts the session's desktop without one,
# and no window of a later program is ever drawn.
export shots build linux
xvfb-run -a -s "-screen 0 1280x800x24" bash -euo pipefail -c '
  version=$(wine "$build/bin/velquor.exe" --version | tr -d "\r")
  echo "velquor.exe --version: $version"
  [ -z "$linux" ] || [ "$version" = "$linux" ] || { echo "Linux says $linux" >&2; exit 1; }

  # The demo writes where its views are, then waits for the shot to be taken.
  VELQUOR_DEMO_LAYOUT=$shots/layout.txt wine "$build/bin/velquor-demo.exe" "$shots/demo-grab.png" &
  demo=$!
  for _ in $(seq 600); do [ -s "$shots/layout.txt" ] && break; sleep 0.2; done
  [ -s "$shots/layout.txt" ] || { echo "the window never showed the sample table" >&2; kill $demo; exit 1; }
  import -window root "$shots/velquor-windows.png"
  touch "$shots/layout.txt.done"
  wait $demo

  wine "$build/bin/velquor.exe" &
  window=$!
  # grep reads to the end: with -q it could stop early, and pipefail would
  # count xwininfo killed by the closed pipe as no window.
  shown() { xwininfo -root -tree | grep "\"Velquor" >/dev/null; }
  for _ in $(seq 300); do shown && break; sleep 0.2; done
  sleep 3
  import -window root "$shots/velquor-start.png"
  shown || { echo "velquor.exe showed no window" >&2; wine taskkill /f /im velquor.exe >/dev/null 2>&1 || kill $window; exit 1; }
  wine taskkill /im velquor.exe >/dev/null 2>&1 || kill $window
  wait $window || true
'
# Debian's own Python, which has the python3-pil package.
/usr/bin/python3 "$here/check_screenshot.py" "$shots/velquor-windows.png" "$shots/layout.txt"
echo "Screenshots: $shots/velquor-windows.png $shots/velquor-start.png"
