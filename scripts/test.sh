#!/bin/sh
# Sets up and runs every test: the Linux suite (plain, then sanitized with the fault sweep),
# the static checks, the fuzzers for a bounded time, and the Windows builds under Wine.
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
  (cd "$build" && ctest --output-on-failure -j"$jobs" -LE wine -E FaultSweep)
  if [ "$variant" = asan ]; then
    # The sweep prints its figure; the log shows it.
    log="$build/fault_sweep.log"
    status=0
    (cd "$build" && ctest --output-on-failure -R FaultSweep -V) >"$log" 2>&1 || status=$?
    grep -E 'sweep:|\[ +(OK|FAILED) +\]|tests? passed|tests? failed' "$log" || true
    [ "$status" -eq 0 ] || { tail -n 80 "$log"; exit 1; }
  fi
done
"$root/scripts/static-checks.sh"
"$root/scripts/fuzz.sh"
if [ -x "$root/scripts/test-windows.sh" ]; then
  "$root/scripts/test-windows.sh"
fi
echo "all tests passed"
