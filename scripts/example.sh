#!/usr/bin/env bash
# Builds the five programs and runs the main job on the bundled example track: its .GTK built from its
# text source examples/example.toml (the same bytes as the committed file), the compile (-t) into
# out/example/t/, the trackside-list export (-l) of the compiled track into out/example/l/, and
# each rewriting mode of kurvex in its own folder under out/example/, each with its log and its
# expected exit status.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --programs
# The programs alone: no tests, benchmarks or fuzz targets (scripts/test.sh builds those).
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DBUILD_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target kurvex trackscope trazo elevo sulcor

kurvex=$PWD/build/bin/kurvex
trackscope=$PWD/build/bin/trackscope
out=$PWD/out/example
rm -rf "$out"

# The track's source is text: trackscope gtk builds the .GTK from it, the same bytes as the
# committed examples/example.GTK.
mkdir -p "$out/gtk"
"$trackscope" gtk examples/example.toml "$out/gtk/example.GTK" >"$out/gtk/output.txt"
cmp -s "$out/gtk/example.GTK" examples/example.GTK || { echo "examples/example.toml does not give examples/example.GTK"; exit 1; }
echo "trackscope gtk examples/example.toml: $(grep 'closing gap' "$out/gtk/output.txt"), the same bytes as examples/example.GTK"

# The compile: the track, its tuning and configuration files, its side files and its trackside
# objects.
source scripts/compile_example.sh
compile_example "$kurvex" "$out/t"
echo "kurvex -t example: status 0, wrote $out/t/example.N3D (log in output.txt)"
grep -E "polygons|groove polys|Total time" "$out/t/output.txt"

# The compiled track read back: its trackside objects listed again.
mkdir -p "$out/l"
cp "$out/t/example.N3D" "$out/l/example.3DO"
cp examples/kurvex.cfg "$out/l"/
status=0
(cd "$out/l" && "$kurvex" -l example >output.txt) || status=$?
if [ "$status" -ne 0 ]; then
  cat "$out/l/output.txt"
  echo "kurvex -l example ended with status $status, expected 0"
  exit 1
fi
echo "kurvex -l example (the compiled track as example.3DO): status 0, wrote $out/l/example.TSO (log in output.txt)"
echo "Trackside list read by -t ($(grep -E '^n=|^n infield' "$out/t/output.txt" | paste -sd' ')); its sets listed again by -l: $(head -1 "$out/l/example.TSO")"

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
echo "The compiled example track is $out/t/example.N3D; the rewritten copies are in $out/<mode>/example.GK2."

# trackscope on the example: the compiled track checked, exported as glTF and drawn; the track
# description drawn; the archive listed.
ts=$out/trackscope
mkdir -p "$ts"
status=0
"$trackscope" check "$out/t/example.N3D" >"$ts/check.txt" || status=$?
if [ "$status" -ne 0 ]; then
  cat "$ts/check.txt"
  echo "trackscope check ended with status $status, expected 0"
  exit 1
fi
tail -1 "$ts/check.txt"
"$trackscope" gltf "$out/t/example.N3D" "$ts/example.glb"
"$trackscope" plan "$out/t/example.N3D" "$ts/example.png"
"$trackscope" plan examples/example.GTK "$ts/example_gtk.png"
"$trackscope" info "$out/t/example.N3D" >"$ts/info.txt"
"$trackscope" dat list examples/example.DAT >"$ts/archive.txt"
echo "trackscope: $ts/example.png (the compiled track), example_gtk.png (its description), example.glb, check.txt, info.txt, archive.txt."

# A real circuit: the centre line of examples/circuits/Spa.csv fitted with trackscope fit, built
# with its side files, compiled, and drawn with the line over the plan for the README and docs/fitting.md.
fit=$out/fit
mkdir -p "$fit"
"$trackscope" fit examples/circuits/Spa.csv "$fit/spa.toml" >"$fit/fit.txt"
status=0
(cd "$fit" && "$trackscope" gtk spa.toml spa.GTK --starter >gtk.txt && "$kurvex" -t spa >kurvex.txt) || status=$?
if [ "$status" -ne 0 ]; then
  echo "the Spa fitted by trackscope fit does not build and compile (status $status; logs in $fit)"
  exit 1
fi
"$trackscope" plan "$fit/spa.toml" "$fit/spa.png" --size 900 --overlay examples/circuits/Spa.csv
echo "trackscope fit: $(grep '^sections' "$fit/fit.txt"); compiled into $fit/spa.N3D; drawn with its line in $fit/spa.png"

# trazo, the layout editor, on the example's text form: a picture of its window (the plan with the
# height strip under it) for the README, on an offscreen screen of a laptop's size.
QT_QPA_PLATFORM="offscreen:configfile=$PWD/scripts/screenshot_screen.json" TRAZO_SCREENSHOT="$out/trazo.png" "$PWD/build/bin/trazo" examples/example.toml
echo "trazo: $out/trazo.png (its window on examples/example.toml: list, plan, height strip, panel)"
