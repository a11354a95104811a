#!/bin/sh
# Sets up, builds enumformats and enumformats-compare (build/release/) and runs enumformats on
# the embedded software display.
# result.html (and the style sheet it links) appear in the current directory.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-linux.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DENUMFORMATS_TESTS=OFF -DENUMFORMATS_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target enumformats enumformats-compare -j"$(nproc)" >/dev/null
cp "$root/report/enumeration.css" ./enumeration.css
"$build/enumformats"
