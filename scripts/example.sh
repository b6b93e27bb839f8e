#!/usr/bin/env bash
# Builds everything and runs the main job on the bundled example track: each rewriting mode of
# kurvex in its own folder under out/example/, with its log and its expected exit status.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j"$(nproc)"

kurvex=$PWD/build/bin/kurvex
out=$PWD/out/example
rm -rf "$out"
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

# trackscope on the example: what the track description holds, its plan, the archive's members.
trackscope=$PWD/build/bin/trackscope
mkdir -p "$out/trackscope"
"$trackscope" info examples/example.GTK >"$out/trackscope/info.txt"
"$trackscope" plan examples/example.GTK "$out/trackscope/example.png"
"$trackscope" dat list examples/example.DAT >"$out/trackscope/archive.txt"
echo "trackscope: plan in $out/trackscope/example.png, info.txt and archive.txt beside it."
