#!/usr/bin/env bash
# Makes the Debian package of the programs with CPack from the normal build (build/, configured
# and built as scripts/test.sh does) into build/package/. With --test it then checks the package
# as a person would get it: lintian finds no error (its warnings are shown), desktop-file-validate
# passes the desktop entries, the file types they name are defined, and the programs unpacked from
# it (dpkg-deb -x) run on their own: each answers --help and has its manual page, and kurvex
# compiles the example track.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$PWD/build
[ -f "$build/CMakeCache.txt" ] || { echo "build/ is not configured: run scripts/test.sh first"; exit 1; }
# CPack installs what the build made; everything up to date first (nothing to do after test.sh).
cmake --build "$build" -j"$(nproc)" >/dev/null
rm -f "$build"/package/*.deb
if ! log=$(cd "$build" && cpack 2>&1); then
  echo "$log"
  echo "cpack failed in $build"
  exit 1
fi
deb=$(echo "$build"/package/*.deb)
echo "Debian package: $deb"
[ "${1:-}" = --test ] || exit 0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/root"
usr=$work/root/usr
export QT_QPA_PLATFORM=offscreen

# expect_help PROGRAM TEXT: "PROGRAM --help" ends with status 0 and prints TEXT.
expect_help() {
  local out status=0
  out=$("$usr/bin/$1" --help 2>&1) || status=$?
  if [ "$status" -ne 0 ] || [[ "$out" != *"$2"* ]]; then
    echo "$out"
    echo "the packaged $1 --help ended with status $status, expected 0 and '$2'"
    exit 1
  fi
}
# kurvex's usage text is fixed; the others point at their manual page.
expect_help kurvex "Syntax:  kurvex option trackname"
for program in trackscope elevo sulcor trazo; do
  expect_help "$program" "See $program(1)"
done
for program in kurvex trackscope elevo sulcor trazo; do
  [ -s "$usr/share/man/man1/$program.1.gz" ] || { echo "the package has no manual page for $program"; exit 1; }
done
echo "packaged programs: --help of each answers, each has its manual page"

source scripts/compile_example.sh
compile_example "$usr/bin/kurvex" "$work/t"
echo "packaged kurvex -t example: status 0, example.N3D written"

desktop-file-validate "$usr"/share/applications/*.desktop
for type in $(sed -n 's/^MimeType=//p' "$usr"/share/applications/*.desktop | tr ';' '\n' | sort -u); do
  grep -q "type=\"$type\"" "$usr"/share/mime/packages/*.xml || { echo "no file type $type in the package"; exit 1; }
done
echo "desktop entries valid, their file types defined"

# lintian (as root it says it would rather not be) fails on errors only; warnings are shown.
lintian --fail-on error "$deb" 2> >(grep -v "running with root privileges" >&2)
echo "lintian: no errors"
