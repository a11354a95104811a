#!/bin/sh
# Builds the libFuzzer targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer) in
# build/fuzz and runs each for a bounded time from a fresh copy of its seed corpus.
# ENUMFORMATS_FUZZ_SECONDS sets the time per target (default 60). Fails when a target finds
# a crash, a leak or a broken invariant; the input is left in build/fuzz/artifacts/.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${ENUMFORMATS_FUZZ_SECONDS:-60}
targets="format_entry_fuzzer convert_fuzzer"
case "$seconds" in
  '' | *[!0-9]* | 0) echo "ENUMFORMATS_FUZZ_SECONDS must be a positive number of seconds" >&2; exit 2 ;;
esac

"$root/scripts/setup-linux.sh"
"$root/scripts/ensure-packages.sh" clang libclang-rt-14-dev

build="$root/build/fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DENUMFORMATS_FUZZ=ON -DENUMFORMATS_SANITIZE=ON -DENUMFORMATS_BENCHMARKS=OFF >/dev/null
# shellcheck disable=SC2086  # the target list splits on purpose
cmake --build "$build" -j"$(nproc)" --target $targets

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
artifacts="$build/artifacts"
mkdir -p "$artifacts"
for target in $targets; do
  corpus="$build/corpus/$target"
  rm -rf "$corpus"
  mkdir -p "$corpus"
  cp "$root/tests/fuzz/corpus/$target/"* "$corpus/"
  log="$build/$target.log"
  echo "fuzzing $target for ${seconds}s"
  if ! "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
      -artifact_prefix="$artifacts/$target-" "$corpus" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "$target failed; the input is in $artifacts (add it to tests/fuzz/corpus/$target/ once fixed)"
    exit 1
  fi
  grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
done
echo "fuzzing passed"
