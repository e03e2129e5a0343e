#!/usr/bin/env bash
# Builds the tests that run threads (archive listing, the window closing while
# a listing runs, the application's whole run, the data folder's search) with
# ThreadSanitizer and runs them: scripts/tsan.sh [build folder, default build-tsan]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/compiler_cache.sh
folder=${1:-build-tsan}
targets=(test_entry_walk test_archive_listing test_archive_faults test_main_window test_app_lifecycle test_overrides test_search_panel)
cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELQUOR_TSAN=ON >/dev/null
cmake --build "$folder" -j "$(nproc)" --target "${targets[@]}"
# Qt is not built with the sanitizer: the memory functions it calls (its
# painting hands work to a thread pool of its own, synchronised where the
# sanitizer cannot see) are left out, the program's own calls are all watched.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1:suppressions=$PWD/tests/tsan.supp"
ctest --test-dir "$folder" --output-on-failure --timeout 600 \
  -R '^(EntryWalkTest\.|test_archive_listing$|test_archive_faults$|test_main_window$|test_app_lifecycle$|test_overrides$|test_search_panel$)'
