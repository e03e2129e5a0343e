#!/usr/bin/env bash
# Sets up, builds and runs every test: unit and GUI tests (offscreen),
# clang-tidy over the core's archive, picture, table and text readers, the
# Debian package's content and desktop entry, then the core and GUI tests
# again under AddressSanitizer and UndefinedBehaviorSanitizer, together with
# the replay of every fuzz corpus, the tests that run threads under
# ThreadSanitizer, and last the Windows build with its tests under Wine
# (scripts/windows.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/setup.sh
start=$(date +%s)

echo "== Build (with benchmarks) =="
scripts/build.sh build -DVELQUOR_BENCH=ON
echo "== Tests =="
ctest --test-dir build --output-on-failure -j 2 --timeout 600
echo "== clang-tidy over the core's readers of outside input =="
scripts/tidy.sh build
echo "== Debian package =="
scripts/check_package.sh build

echo "== Sanitizer build =="
scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DVELQUOR_SANITIZE=ON -DVELQUOR_FUZZ_REPLAY=ON
echo "== Tests under the sanitizers, corpus replays =="
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir build-asan --output-on-failure -j 2 --timeout 900

echo "== Threaded tests under ThreadSanitizer =="
scripts/tsan.sh build-tsan

echo "== Windows: cross build, tests under Wine, the zip =="
windows_start=$(date +%s)
scripts/windows.sh
echo "The Windows steps took $(( $(date +%s) - windows_start )) s."

echo "All tests passed in $(( $(date +%s) - start )) s ($root)."
