#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, skipping those already present.
set -euo pipefail
packages=(cmake ninja-build g++ clang libclang-rt-14-dev ccache libgtest-dev libgmock-dev
          libbenchmark-dev qt6-base-dev fonts-dejavu-core fonts-dejavu-extra locales
          g++-mingw-w64-x86-64 mingw-w64 googletest wine64
          libtomlplusplus-dev nlohmann-json3-dev libstb-dev
          libeigen3-dev libpugixml-dev libgeographiclib-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
# node and npm run the glTF validator; any installation of them will do (some bundle npm).
command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The Khronos glTF validator, which trackscope's tests run on its exports; kept in .tools/.
validator="$(cd "$(dirname "$0")/.." && pwd)/.tools/gltf-validator"
if [ ! -d "$validator/node_modules/gltf-validator" ]; then
  echo "Installing the glTF validator into $validator"
  npm install --prefix "$validator" --no-audit --no-fund --silent gltf-validator@2.0.0-dev.3.10
fi
