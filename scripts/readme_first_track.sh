#!/usr/bin/env bash
# Runs the README's "Make your first track" commands (the shell block after the comment
# "<!-- first-track") in a fresh folder with the built programs first on PATH, as a newcomer
# would, and expects them to end with status 0 and a compiled track.
# Usage: readme_first_track.sh REPOSITORY BIN_DIR
set -euo pipefail
readme=$1/README.md
bin=$(realpath "$2")
block=$(awk '/^<!-- first-track/ { found = 1; next }
             found && /^```sh/ { inside = 1; next }
             inside && /^```/ { exit }
             inside' "$readme")
if [ -z "$block" ]; then
  echo "$readme: no shell block after <!-- first-track -->"
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
(cd "$work" && PATH="$bin:$PATH" bash -euo pipefail -c "$block") || status=$?
if [ "$status" -ne 0 ]; then
  echo "the first-track commands ended with status $status"
  exit 1
fi
if [ ! -s "$work/first.N3D" ]; then
  echo "the first-track commands wrote no first.N3D"
  exit 1
fi
echo "the first-track commands ran to status 0 and wrote first.N3D"
