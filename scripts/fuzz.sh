#!/bin/sh
# Builds the libFuzzer targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer) in
# build/fuzz and runs them side by side, each for a bounded time from a fresh copy of its
# seed corpus. ENUMFORMATS_FUZZ_SECONDS sets the time per target (default 60). Fails when a
# target finds a crash, a leak or a broken invariant; the input is left in build/fuzz/artifacts/.
# ENUMFORMATS_JOBS limits the parallel build (default: every core).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${ENUMFORMATS_FUZZ_SECONDS:-60}
targets="format_entry_fuzzer convert_fuzzer report_reader_fuzzer"
case "$seconds" in
  '' | *[!0-9]* | 0) echo "ENUMFORMATS_FUZZ_SECONDS must be a positive number of seconds" >&2; exit 2 ;;
esac

"$root/scripts/setup-linux.sh"
"$root/scripts/ensure-packages.sh" clang libclang-rt-14-dev

build="$root/build/fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DENUMFORMATS_FUZZ=ON -DENUMFORMATS_SANITIZE=ON -DENUMFORMATS_BENCHMARKS=OFF >/dev/null
# shellcheck disable=SC2086  # the target list splits on purpose
cmake --build "$build" -j"${ENUMFORMATS_JOBS:-$(nproc)}" --target $targets

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
artifacts="$build/artifacts"
mkdir -p "$artifacts"
# Each target in the background; its exit status lands in its .status file.
for target in $targets; do
  corpus="$build/corpus/$target"
  rm -rf "$corpus"
  mkdir -p "$corpus"
  cp "$root/tests/fuzz/corpus/$target/"* "$corpus/"
  rm -f "$build/$target.status"
  echo "fuzzing $target for ${seconds}s"
  (
    status=0
    "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
      -artifact_prefix="$artifacts/$target-" "$corpus" >"$build/$target.log" 2>&1 || status=$?
    echo "$status" >"$build/$target.status"
  ) &
done
wait

failed=0
for target in $targets; do
  log="$build/$target.log"
  status=$(cat "$build/$target.status" 2>/dev/null || echo 1)
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log"
    echo "$target failed; the input is in $artifacts (add it to tests/fuzz/corpus/$target/ once fixed)"
    failed=1
    continue
  fi
  echo "$target:"
  grep -E '^(#[0-9]+[[:space:]]+DONE|Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
done
[ "$failed" -eq 0 ] || exit 1
echo "fuzzing passed"
