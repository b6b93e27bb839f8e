#!/usr/bin/env bash
# Cross-builds kurvex.exe and the console tests for 64-bit Windows with MinGW-w64, statically
# linked, into build-windows/ (kurvex.exe in build-windows/bin/).
# With --test it then runs those tests under wine and checks that kurvex.exe writes, for the
# example track, the same files as the Linux build (build/bin/kurvex, built when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
cmake -S . -B build-windows -G Ninja --toolchain cmake/mingw-w64-x86_64.cmake >/dev/null
cmake --build build-windows -j"$jobs"
echo "Windows executable: build-windows/bin/kurvex.exe"
[ "${1:-}" = --test ] || exit 0

# wine keeps its Windows folder tree inside the build; the first start creates it (slow, once).
export WINEPREFIX=$PWD/build-windows/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
if ! boot_log=$("$wine" wineboot -i 2>&1); then
  echo "== Windows tests SKIPPED: wine cannot start on this machine ($wine wineboot -i failed):"
  echo "$boot_log" | tail -5
  exit 0
fi
ctest --test-dir build-windows --output-on-failure -j"$jobs"

# The same runs of the Linux and the Windows kurvex on the example track must write the same
# bytes and print the same log (the Windows one with CR LF line ends).
if [ ! -x build/bin/kurvex ]; then
  cmake -S . -B build -G Ninja >/dev/null
  cmake --build build -j"$jobs" --target kurvex
fi
compare=$PWD/build-windows/compare
rm -rf "$compare"
# Success statuses as a shell sees them (the low 8 bits of 12764, 714, 658, 1128, 1849).
declare -A expected=([r]=220 [f]=202 [z]=146 [s]=104 [x]=57)
for mode in r f z s x; do
  for side in linux windows; do
    mkdir -p "$compare/$mode/$side"
    cp examples/example.GTK examples/example.SET examples/kurvex.cfg "$compare/$mode/$side"/
  done
  linux_status=0 windows_status=0
  (cd "$compare/$mode/linux" && ../../../../build/bin/kurvex "-$mode" example >output.txt) || linux_status=$?
  (cd "$compare/$mode/windows" && "$wine" ../../../bin/kurvex.exe "-$mode" example >output.txt) || windows_status=$?
  if [ "$linux_status" -ne "${expected[$mode]}" ] || [ "$windows_status" -ne "${expected[$mode]}" ]; then
    echo "kurvex -$mode example: status $linux_status on Linux, $windows_status on Windows; expected ${expected[$mode]}"
    exit 1
  fi
  if ! cmp "$compare/$mode/linux/example.GK2" "$compare/$mode/windows/example.GK2"; then
    echo "kurvex -$mode example: the .GK2 files differ (in $compare/$mode)"
    exit 1
  fi
  if ! sed 's/$/\r/' "$compare/$mode/linux/output.txt" | cmp - "$compare/$mode/windows/output.txt"; then
    echo "kurvex -$mode example: the logs differ (in $compare/$mode)"
    exit 1
  fi
  echo "kurvex -$mode example: Linux and Windows wrote the same example.GK2 and log"
done
