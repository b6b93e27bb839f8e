#!/usr/bin/env bash
# Cross-builds kurvex.exe, trackscope.exe and the console tests for 64-bit Windows with
# MinGW-w64, statically linked, into build-windows/ (the programs in build-windows/bin/), and
# zips the programs with a README into build-windows/kurvex-tools-windows.zip.
# WARNINGS_AS_ERRORS=ON in the environment makes compiler warnings errors, as scripts/test.sh does.
# With --test it then runs those tests under wine and checks that kurvex.exe writes, for the
# example track, the same files as the Linux build (build/bin/kurvex, brought up to date): the
# .N3D of -t, the .TSO of -l and the .GK2 of every rewriting mode; and that trackscope.exe draws
# the same plan, prints the same JSON and converts the example's text and .GTK to the same bytes
# as build/bin/trackscope.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
cmake -S . -B build-windows -G Ninja --toolchain cmake/mingw-w64-x86_64.cmake \
  -DWARNINGS_AS_ERRORS="${WARNINGS_AS_ERRORS:-OFF}" >/dev/null
cmake --build build-windows -j"$jobs"
echo "Windows executables: build-windows/bin/kurvex.exe, build-windows/bin/trackscope.exe"
# What a person on Windows downloads: a folder with the two programs, stripped of their debugging
# symbols, and a short README (its lines ended CR LF), zipped.
folder=build-windows/kurvex-tools-windows
rm -rf "$folder" "$folder.zip"
mkdir -p "$folder"
for program in kurvex trackscope; do
  x86_64-w64-mingw32-strip -o "$folder/$program.exe" "build-windows/bin/$program.exe"
done
sed 's/$/\r/' packaging/windows/README.txt >"$folder/README.txt"
(cd build-windows && zip -q -r -X kurvex-tools-windows.zip kurvex-tools-windows)
echo "Windows zip: $folder.zip"
[ "${1:-}" = --test ] || exit 0

# wine keeps its Windows folder tree inside the build; the first start creates it (slow, once).
export WINEPREFIX=$PWD/build-windows/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
if ! boot_log=$("$wine" wineboot -i 2>&1); then
  echo "== Windows tests SKIPPED: wine cannot start on this machine ($wine wineboot -i failed):"
  echo "$boot_log" | tail -5
  exit 0
fi
# A test whose wine process loses its server (it ends as the last client leaves, and a client
# still connecting is dropped: "wine client error ... Connection reset by peer") runs once more;
# a test that really fails fails both times.
ctest --test-dir build-windows --output-on-failure -j"$jobs" --repeat until-pass:2

# The same runs of the Linux and the Windows kurvex on the example track must end with the same
# status and write the same bytes, and print the same log (the Windows one with CR LF line ends;
# the times of the compile are left out of the comparison).
[ -f build/CMakeCache.txt ] || cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j"$jobs" --target kurvex trackscope >/dev/null
root=$PWD
compare=$root/build-windows/compare
rm -rf "$compare"

# compare_run FOLDER OPTION STATUS OUTPUT FILE...: copies the files into FOLDER/linux and
# FOLDER/windows, runs "kurvex OPTION example" in each, and compares. STATUS is the success status
# as a shell sees it (the low 8 bits).
compare_run() {
  local folder=$compare/$1 option=$2 expected=$3 output=$4
  shift 4
  local side status
  for side in linux windows; do
    mkdir -p "$folder/$side"
    cp "$@" "$folder/$side"/
    status=0
    if [ $side = linux ]; then
      (cd "$folder/$side" && "$root/build/bin/kurvex" "$option" example >output.txt) || status=$?
    else
      (cd "$folder/$side" && "$wine" "$root/build-windows/bin/kurvex.exe" "$option" example >output.txt) || status=$?
    fi
    if [ "$status" -ne "$expected" ]; then
      echo "kurvex $option example on $side ended with status $status, expected $expected (log: $folder/$side/output.txt)"
      exit 1
    fi
    if [ $side = windows ]; then
      sed -z 's/\r\n/\n/g' "$folder/$side/output.txt" >"$folder/$side/lf.txt"
      if ! sed -z 's/\n/\r\n/g' "$folder/$side/lf.txt" | cmp -s - "$folder/$side/output.txt"; then
        echo "kurvex $option example on Windows: a line of the log does not end with CR LF ($folder/$side/output.txt)"
        exit 1
      fi
    else
      cp "$folder/$side/output.txt" "$folder/$side/lf.txt"
    fi
    grep -a -v -E '^Total time compiling:|s spent ' "$folder/$side/lf.txt" >"$folder/$side/log.txt" || true
  done
  if ! cmp "$folder/linux/$output" "$folder/windows/$output"; then
    echo "kurvex $option example: Linux and Windows wrote different $output (in $folder)"
    exit 1
  fi
  if ! cmp "$folder/linux/log.txt" "$folder/windows/log.txt"; then
    echo "kurvex $option example: the logs differ (in $folder)"
    exit 1
  fi
  echo "kurvex $option example: status $expected, the same $output and log on Linux and Windows"
}

compare_run t -t 0 example.N3D examples/example.* examples/*.3do examples/kurvex.cfg
cp "$compare/t/linux/example.N3D" "$compare/example.3DO"
compare_run l -l 0 example.TSO "$compare/example.3DO" examples/kurvex.cfg
declare -A expected=([r]=220 [f]=202 [z]=146 [s]=104 [x]=57)  # low 8 bits of 12764, 714, ...
for mode in r f z s x; do
  compare_run "$mode" "-$mode" "${expected[$mode]}" example.GK2 examples/example.GTK examples/example.SET \
    examples/kurvex.cfg
done

# compare_trackscope NAME OUTPUT ARGUMENT...: runs "trackscope ARGUMENT..." with the example's
# track description and its text in FOLDER/linux and FOLDER/windows and compares OUTPUT, a file the command
# writes or stdout.txt, what it printed (the Windows lines end with CR LF, made LF here).
compare_trackscope() {
  local folder=$compare/trackscope-$1 output=$2
  shift 2
  local side program
  for side in linux windows; do
    mkdir -p "$folder/$side"
    cp examples/example.GTK examples/example.toml "$folder/$side"/
    program=("$root/build/bin/trackscope")
    [ $side = linux ] || program=("$wine" "$root/build-windows/bin/trackscope.exe")
    if ! (cd "$folder/$side" && "${program[@]}" "$@" >stdout.raw); then
      echo "trackscope $* failed on $side (in $folder/$side)"
      exit 1
    fi
    sed -z 's/\r\n/\n/g' "$folder/$side/stdout.raw" >"$folder/$side/stdout.txt"
  done
  if ! cmp "$folder/linux/$output" "$folder/windows/$output"; then
    echo "trackscope $*: Linux and Windows wrote different $output (in $folder)"
    exit 1
  fi
  echo "trackscope $*: the same $output on Linux and Windows"
}

compare_trackscope plan OUT.png plan example.GTK OUT.png
compare_trackscope info stdout.txt info example.GTK --json
# The text round trip: the example's source gives the same .GTK, and the .GTK the same text.
compare_trackscope gtk OUT.GTK gtk example.toml OUT.GTK
compare_trackscope text OUT.toml text example.GTK OUT.toml
