#!/bin/sh
# Renders a comparison page with headless Chromium into docs/compare.png (or the file given):
# the software display's report (written by the Linux build) against the 32-bit Wine run
# of tests/report_reader/fixtures. Not part of the test command.
#   scripts/screenshot-compare.sh [OUTPUT.png]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
output=${1:-$root/docs/compare.png}
case $output in /*) ;; *) output=$(pwd)/$output ;; esac
"$root/scripts/setup-linux.sh"
"$root/scripts/ensure-packages.sh" chromium

build="$root/build/debug"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" -j"${ENUMFORMATS_JOBS:-$(nproc)}" --target enumformats enumformats-compare >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/enumformats-screenshot.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
"$build/enumformats" >/dev/null
cp "$root/tests/report_reader/fixtures/wine32_24bpp.html" wine32_24bpp.html
mv result.html software_display.html
# Exit 1: the two differ, as they should.
status=0
"$build/enumformats-compare" diff software_display.html wine32_24bpp.html \
    -o compare.html || status=$?
[ "$status" -le 1 ] || exit 1

"$root/scripts/screenshot-page.sh" "$work/compare.html" "$output" 1200,1500
