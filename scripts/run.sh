#!/usr/bin/env bash
# Sets up, builds and starts Velquor on the bundled sample data set.
# With a display it opens the window. Without one it runs the window under
# Xvfb, drives it to the sample archive and a table, saves a screenshot and
# prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/build.sh build >/dev/null
export WINEPREFIX=$PWD/build/sample-data/wine

if [ -n "${DISPLAY:-}" ]; then
  exec build/src/ui/velquor
fi

shot=$PWD/build/velquor-sample.png
xvfb-run -a -s "-screen 0 1280x800x24" build/scripts/demo/velquor-demo "$shot"
echo "$shot"
