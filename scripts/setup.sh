#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, skipping those already present.
# With --programs only what building the five programs needs (scripts/example.sh): no test,
# benchmark, fuzzing, packaging or Windows tools.
set -euo pipefail
programs=(cmake ninja-build g++ ccache qt6-base-dev fonts-dejavu-core
          libtomlplusplus-dev nlohmann-json3-dev libstb-dev
          libeigen3-dev libpugixml-dev libgeographiclib-dev)
# The tests: GoogleTest, benchmarks, clang for the fuzz build, MinGW-w64 and wine for the Windows
# build and its .zip, and what builds and checks the Debian package (the manual pages' converter,
# dpkg-shlibdeps and the file utility CPack calls, lintian, the desktop entry validator).
tests=(clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-extra locales
       g++-mingw-w64-x86-64 mingw-w64 googletest wine64 zip
       go-md2man dpkg-dev file lintian desktop-file-utils)
packages=("${programs[@]}")
[ "${1:-}" = --programs ] || packages+=("${tests[@]}")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
# node and npm run the glTF validator; any installation of them will do (some bundle npm).
[ "${1:-}" = --programs ] || command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
[ "${1:-}" = --programs ] && exit 0

# The Khronos glTF validator, which trackscope's tests run on its exports; kept in .tools/.
validator="$(cd "$(dirname "$0")/.." && pwd)/.tools/gltf-validator"
if [ ! -d "$validator/node_modules/gltf-validator" ]; then
  echo "Installing the glTF validator into $validator"
  npm install --prefix "$validator" --no-audit --no-fund --silent gltf-validator@2.0.0-dev.3.10
fi
