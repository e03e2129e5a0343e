#!/usr/bin/env bash
# Runs clang-tidy with the repository's .clang-tidy over the core's parsers
# and writers of outside input (archives, pictures, tables, texts), two files
# at a time: scripts/tidy.sh [build folder with compile_commands.json, default build]
# Any finding fails the run. Other core folders can be named as arguments
# after the build folder (e.g. scripts/tidy.sh build mods checks).
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${1:-build}
shift || true
subsystems=("$@")
[ ${#subsystems[@]} -gt 0 ] || subsystems=(archive image tables text)
pattern="/src/core/($(IFS='|'; echo "${subsystems[*]}"))/[^/]*\.cpp$"
start=$(date +%s)
run-clang-tidy -quiet -p "$folder" -j 2 "$pattern" >"$folder/clang-tidy.log" 2>&1 || {
  grep -E "(warning|error):" "$folder/clang-tidy.log" | sort -u
  echo "clang-tidy found problems (full output: $folder/clang-tidy.log)"
  exit 1
}
echo "clang-tidy: ${subsystems[*]} clean in $(( $(date +%s) - start )) s"
