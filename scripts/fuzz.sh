#!/usr/bin/env bash
# fuzz.sh BUILD_DIR SEED_DIR SECONDS: runs every fuzz target of BUILD_DIR/fuzzers for SECONDS,
# FUZZ_JOBS (default 2) at a time, starting from the seeds the tests wrote to SEED_DIR/<target>.
#
# fuzz.sh --long BUILD_DIR SEED_DIR [SECONDS [TARGET...]]: the long campaign. Runs every target
# (or the TARGETs named) for SECONDS
# (default FUZZ_SECONDS, else 600), FUZZ_JOBS (default 2) at a time, on corpora kept between
# campaigns in FUZZ_DIR (default .fuzz/ at the top of the checkout): corpus/<target> grows with
# the seeds and with what each run finds, and is minimised afterwards. A run stopped by a crash,
# a hang or an out-of-memory is started again until its time is used up. Findings go to
# findings/<target>/, logs to logs/, and summary.txt gets one line per target.
set -euo pipefail
shopt -s nullglob

short_runs() {
  local build=$1 seeds=$2 seconds=$3 jobs=${FUZZ_JOBS:-2}
  rm -f "$build/fuzz-failed"
  for fuzzer in "$build"/fuzzers/*; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    short_run "$fuzzer" "$build" "$seeds" "$seconds" || touch "$build/fuzz-failed" &
  done
  wait
  [ ! -e "$build/fuzz-failed" ]
}

# One target for its seconds on a corpus that starts from its seeds; a finding fails the run.
short_run() {
  local fuzzer=$1 build=$2 seeds=$3 seconds=$4 name corpus
  name=$(basename "$fuzzer")
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  [ -d "$seeds/$name" ] && cp -n "$seeds/$name"/* "$corpus"/ 2>/dev/null || true
  echo "-- $name for ${seconds}s ($(ls "$corpus" | wc -l) seeds)"
  "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=0 -artifact_prefix="$build/$name-" \
    "$corpus" 2>"$build/$name.log" || { tail -50 "$build/$name.log"; echo "fuzz target $name failed"; return 1; }
}

# The options of every long run: a second per input is already a hang.
long_options=(-rss_limit_mb=2048 -timeout=10 -print_final_stats=1)

# Fuzzes one target for its time, then minimises its corpus into a fresh folder.
long_run() {
  local fuzzer=$1 seeds=$2 seconds=$3
  local name corpus findings log started left restarts=0
  name=$(basename "$fuzzer")
  corpus="$fuzz_dir/corpus/$name"
  findings="$fuzz_dir/findings/$name"
  log="$fuzz_dir/logs/$name.log"
  mkdir -p "$corpus" "$findings"
  [ -d "$seeds/$name" ] && cp -n "$seeds/$name"/* "$corpus"/ 2>/dev/null || true
  : >"$log"
  started=$SECONDS
  left=$seconds
  while [ "$left" -gt 0 ] && [ "$restarts" -lt 50 ]; do
    "$fuzzer" "${long_options[@]}" -max_total_time="$left" -artifact_prefix="$findings/" "$corpus" >>"$log" 2>&1 || true
    left=$((seconds - (SECONDS - started)))
    restarts=$((restarts + 1))
  done
  rm -rf "$corpus.min"
  mkdir -p "$corpus.min"
  "$fuzzer" -merge=1 "${long_options[@]}" "$corpus.min" "$corpus" >"$fuzz_dir/logs/$name.merge.log" 2>&1 &&
    rm -rf "$corpus" && mv "$corpus.min" "$corpus"
  summarise "$name" "$log" "$corpus" "$findings" >"$fuzz_dir/logs/$name.summary"
}

# One summary line: inputs run (over every restart), the last cov: and ft: the run printed, the
# minimised corpus and the findings.
summarise() {
  local name=$1 log=$2 corpus=$3 findings=$4
  local runs cov ft files kb found
  runs=$(awk '/^stat::number_of_executed_units:/ { n += $2 } END { print n + 0 }' "$log")
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  files=$(find "$corpus" -type f | wc -l)
  kb=$(($(find "$corpus" -type f -exec cat {} + | wc -c) / 1024))
  found=$(find "$findings" -type f | wc -l)
  printf '%-26s %12s %6s %7s %6s files %6s KiB %3s findings\n' "$name" "$runs" "${cov:-?}" "${ft:-?}" "$files" "$kb" "$found"
}

long_campaign() {
  local build=$1 seeds=$2 seconds=${3:-${FUZZ_SECONDS:-600}} jobs=${FUZZ_JOBS:-2}
  shift $(($# < 3 ? $# : 3))
  local fuzzers=("$build"/fuzzers/*)
  [ $# -gt 0 ] && fuzzers=("${@/#/$build/fuzzers/}")
  fuzz_dir=${FUZZ_DIR:-$(cd "$(dirname "$0")/.." && pwd)/.fuzz}
  mkdir -p "$fuzz_dir/logs"
  echo "-- long campaign: ${seconds}s per target, $jobs at a time, corpora in $fuzz_dir"
  for fuzzer in "${fuzzers[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    echo "-- $(date +%H:%M:%S) $(basename "$fuzzer")"
    long_run "$fuzzer" "$seeds" "$seconds" &
  done
  wait
  {
    printf '%-26s %12s %6s %7s %23s %s\n' target runs cov ft "minimised corpus" findings
    cat "$fuzz_dir"/logs/*.summary
  } | tee "$fuzz_dir/summary.txt"
  if compgen -G "$fuzz_dir/findings/*/*" >/dev/null; then
    echo "findings in $fuzz_dir/findings:"
    ls "$fuzz_dir"/findings/*/*
  fi
}

if [ "${1:-}" = --long ]; then
  shift
  long_campaign "$@"
else
  short_runs "$@"
fi
