#!/usr/bin/env bash
# Runs one libFuzzer target of a build made with -DVELQUOR_FUZZ=ON, at the
# lowest priority, over its seed folders.
#   fuzz/run_fuzzer.sh <build folder> <target name> <seconds> [more libFuzzer options]
# New inputs go to <build>/fuzz-work/<name>/, crashers to
# <build>/fuzz-artifacts/<name>/, the log to <build>/fuzz-logs/<name>.log.
set -euo pipefail
build=$1 name=$2 seconds=$3
shift 3
program=$build/fuzz/fuzz_$name
seeds=()
while IFS= read -r folder; do
  if [ -d "$folder" ]; then seeds+=("$folder"); else echo "seed folder $folder is not there, skipped"; fi
done < "$build/fuzz/fuzz_$name.seeds"
mkdir -p "$build/fuzz-work/$name" "$build/fuzz-artifacts/$name" "$build/fuzz-logs"
# A pipe, not a file, takes the log: the zip target limits the size of files it writes.
nice -n 19 "$program" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=1100 -timeout=25 \
  -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/$name/" "$@" \
  "$build/fuzz-work/$name" "${seeds[@]}" 2>&1 | tee "$build/fuzz-logs/$name.log"
