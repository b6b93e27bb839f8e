#!/usr/bin/env bash
# Builds everything and runs the main job on the bundled example track: the compile (-t) in
# out/example/t/ and each rewriting mode of kurvex in its own folder under out/example/, each
# with its log and its expected exit status.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j"$(nproc)"

kurvex=$PWD/build/bin/kurvex
out=$PWD/out/example
rm -rf "$out"

# The compile: the track, its tuning and configuration files and its side files. For now it
# stops after the SLU list and the VisList with status 1 (the meshes are not built yet).
mkdir -p "$out/t"
cp examples/example.GTK examples/example.SET examples/example.GRV examples/example.SHW \
  examples/example.INI examples/example.TEX examples/example.FB examples/kurvex.cfg "$out/t"/
status=0
(cd "$out/t" && "$kurvex" -t example >output.txt) || status=$?
if [ "$status" -ne 1 ] || ! grep -qx "VisList Generated." "$out/t/output.txt"; then
  cat "$out/t/output.txt"
  echo "kurvex -t example ended with status $status, expected 1 after \"VisList Generated.\""
  exit 1
fi
echo "kurvex -t example: status 1 after \"VisList Generated.\" (the meshes are not built yet; log in $out/t/output.txt)"

# Expected statuses as a shell sees them (the low 8 bits of 12764, 714, 658, 1128, 1849).
declare -A expected=([r]=220 [f]=202 [z]=146 [s]=104 [x]=57)
for mode in r f z s x; do
  mkdir -p "$out/$mode"
  cp examples/example.GTK examples/example.SET examples/kurvex.cfg "$out/$mode"/
  status=0
  (cd "$out/$mode" && "$kurvex" "-$mode" example >output.txt) || status=$?
  if [ "$status" -ne "${expected[$mode]}" ]; then
    cat "$out/$mode/output.txt"
    echo "kurvex -$mode example ended with status $status, expected ${expected[$mode]}"
    exit 1
  fi
  cmp -s examples/example.GTK "$out/$mode/example.GTK" || { echo "kurvex -$mode changed example.GTK"; exit 1; }
  echo "kurvex -$mode example: status $status, wrote $out/$mode/example.GK2 (log in output.txt)"
done
echo "The example track's rewritten copies are in $out/<mode>/example.GK2."
