#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, skipping those already present.
set -euo pipefail
packages=(cmake ninja-build g++ clang libclang-rt-14-dev ccache libgtest-dev libgmock-dev
          libbenchmark-dev qt6-base-dev fonts-dejavu-core fonts-dejavu-extra locales
          g++-mingw-w64-x86-64 mingw-w64 googletest wine64)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
