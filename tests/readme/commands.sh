#!/bin/sh
# The README as a new user follows it: every command block marked with the comment line
#   <!-- readme: run in a fresh clone -->
# just above its ```sh fence is run, block after block in the README's order, one command
# (line) at a time, each on its own from the clone's top folder, in a fresh clone of the
# checkout's commit, each with the time it took.
# A command that fails, a marker without a block, or a README without a marked block fails
# the check. scripts/test.sh runs this; it never runs scripts/test.sh itself.
#   tests/readme/commands.sh [--list]   (--list: print the commands, run nothing)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
marker='<!-- readme: run in a fresh clone -->'

# The marked blocks' commands of a README, one a line; a line ending in "\" goes on in the
# next one. Exits 1 when a marker is not followed by a ```sh block or nothing is marked.
commands() {
    awk -v marker="$marker" '
        $0 == marker { if (armed) bad = NR; armed = 1; next }
        armed && /^```sh[ \t]*$/ { armed = 0; inside = 1; found = 1; next }
        armed { bad = NR; armed = 0 }
        inside && /^```[ \t]*$/ { inside = 0; next }
        inside {
            line = pending $0
            if (line ~ /\\$/) { pending = substr(line, 1, length(line) - 1); next }
            pending = ""
            if (line !~ /^[ \t]*(#.*)?$/) print line
        }
        END {
            if (armed && !bad) bad = NR
            if (bad) { printf "README.md:%d: a marker without a ```sh block after it\n", bad > "/dev/stderr"; exit 1 }
            if (inside) { print "README.md: a marked block without its closing fence" > "/dev/stderr"; exit 1 }
            if (!found) { print "README.md: no block is marked \"" marker "\"" > "/dev/stderr"; exit 1 }
        }' "$1"
}

if [ "${1:-}" = "--list" ]; then
    commands "$root/README.md"
    exit 0
fi

commit=$(git -C "$root" rev-parse HEAD)
if [ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]; then
    echo "readme: local changes are not in the clone; following the README of commit $commit"
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/enumformats-readme.XXXXXX")
trap 'rm -rf "$work"' EXIT
clone="$work/enumformats"
git clone -q --no-checkout "$root" "$clone"
git -C "$clone" checkout -q --detach "$commit"
list="$work/commands.txt"
commands "$clone/README.md" >"$list"
if grep -q 'scripts/test\.sh' "$list"; then
    echo "readme: a marked block runs scripts/test.sh, which runs this check: leave it unmarked"
    exit 1
fi

# Should a command reach scripts/test.sh after all, it refuses to run. Benchmarks run for
# Google Benchmark's shortest time per case: this checks that they run, not their figures.
export ENUMFORMATS_README_CHECK=1 BENCHMARK_MIN_TIME=0.01
start=$(date +%s)
status=0
count=0
while IFS= read -r command; do
    count=$((count + 1))
    log="$work/command-$count.log"
    before=$(date +%s)
    (cd "$clone" && sh -euc "$command") </dev/null >"$log" 2>&1 || status=$?
    echo "readme: $(($(date +%s) - before)) s  $command"
    if [ "$status" -ne 0 ]; then
        tail -n 40 "$log"
        echo "readme: this command of README.md failed (exit code $status) in a fresh clone"
        exit 1
    fi
done <"$list"
echo "readme: the README's $count commands ran in a fresh clone in $(($(date +%s) - start)) s"
