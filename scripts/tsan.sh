#!/usr/bin/env bash
# Builds the tests that run threads (archive listing, the window closing while
# a listing runs, the application's whole run) with ThreadSanitizer and runs
# them: scripts/tsan.sh [build folder, default build-tsan]
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${1:-build-tsan}
targets=(test_entry_walk test_archive_listing test_archive_faults test_main_window test_app_lifecycle test_overrides)
cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELQUOR_TSAN=ON >/dev/null
cmake --build "$folder" -j "$(nproc)" --target "${targets[@]}"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp"
ctest --test-dir "$folder" --output-on-failure --timeout 600 \
  -R '^(EntryWalkTest\.|test_archive_listing$|test_archive_faults$|test_main_window$|test_app_lifecycle$|test_overrides$)'
