#!/usr/bin/env bash
# Builds everything and runs the main job on the bundled example track.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j"$(nproc)"
echo "The example track's main job is added here once kurvex can read tracks."
