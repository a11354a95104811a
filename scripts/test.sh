#!/bin/sh
# Sets up and runs every test: the Linux suite (plain and sanitized) and, where
# scripts/test-windows.sh exists, the Windows builds under Wine.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-linux.sh"
jobs=$(nproc)
for variant in debug asan; do
  build="$root/build/$variant"
  extra=""
  [ "$variant" = asan ] && extra="-DENUMFORMATS_SANITIZE=ON -DENUMFORMATS_FAULT_INJECTION=ON"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug $extra >/dev/null
  cmake --build "$build" -j"$jobs"
  (cd "$build" && ctest --output-on-failure -j"$jobs" -LE wine)
done
"$root/scripts/static-checks.sh"
"$root/scripts/fuzz.sh"
if [ -x "$root/scripts/test-windows.sh" ]; then
  "$root/scripts/test-windows.sh"
fi
echo "all tests passed"
