#!/usr/bin/env bash
# fuzz.sh BUILD_DIR SEED_DIR SECONDS: runs every fuzz target of BUILD_DIR/fuzzers for SECONDS,
# starting from the seeds the tests wrote to SEED_DIR/<target>.
set -euo pipefail
build=$1 seeds=$2 seconds=$3
shopt -s nullglob
for fuzzer in "$build"/fuzzers/*; do
  name=$(basename "$fuzzer")
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  [ -d "$seeds/$name" ] && cp -n "$seeds/$name"/* "$corpus"/ 2>/dev/null || true
  echo "-- $name for ${seconds}s ($(ls "$corpus" | wc -l) seeds)"
  "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=0 "$corpus" 2>"$build/$name.log" \
    || { tail -50 "$build/$name.log"; echo "fuzz target $name failed"; exit 1; }
done
