#!/usr/bin/env bash
# Builds everything and runs the whole test suite four ways: a normal build, a build under
# AddressSanitizer and UndefinedBehaviorSanitizer, a short run of every fuzz target, and the
# Windows build's tests under wine; the compile's tests on several threads also run under
# ThreadSanitizer; the normal build is also packaged for Debian and the package
# checked, and the Windows build zipped. Every build makes warnings errors; the normal one is a
# Release build, so that the warnings only the optimiser finds show too.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0

echo "== normal build and tests"
# Tests and benchmarks named on: scripts/example.sh leaves them off in the same build folder.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DWARNINGS_AS_ERRORS=ON -DBUILD_TESTING=ON \
  -DBUILD_BENCH=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== Debian package of that build, unpacked and run"
bash scripts/package.sh --test

echo "== AddressSanitizer and UndefinedBehaviorSanitizer build and tests"
cmake -S . -B build-asan -G Ninja -DSANITIZE=ON -DBUILD_BENCH=OFF -DWARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs"

echo "== ThreadSanitizer build: the compile and the save on several threads"
cmake -S . -B build-tsan -G Ninja -DSANITIZE_THREAD=ON -DBUILD_EDITORS=OFF -DBUILD_BENCH=OFF -DWARNINGS_AS_ERRORS=ON \
  >/dev/null
cmake --build build-tsan -j"$jobs" --target common_test object_test example_compile_test
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan --output-on-failure -j"$jobs" \
  -R '^(RunInOrder|TrackWriterTest|ExampleCompileTest|SyntheticCompileTest)\.'

echo "== fuzz targets, short runs"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DFUZZ=ON -DWARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build-fuzz -j"$jobs"
bash scripts/fuzz.sh build-fuzz build/fuzz-seeds "${FUZZ_SECONDS:-30}"

echo "== Windows build (MinGW-w64) and its tests under wine"
WARNINGS_AS_ERRORS=ON bash scripts/windows.sh --test
echo "== all tests passed"
