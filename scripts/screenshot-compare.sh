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

# A fresh profile, and nothing that talks to the network.
sandbox=""
[ "$(id -u)" -ne 0 ] || sandbox="--no-sandbox"
# shellcheck disable=SC2086  # no flag at all when not root
timeout 120 chromium --headless --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$work/profile" $sandbox --hide-scrollbars \
    --window-size=1200,1500 --screenshot="$output" "file://$work/compare.html" 2>/dev/null
[ -s "$output" ] || { echo "no screenshot written" >&2; exit 1; }
echo "wrote $output"
