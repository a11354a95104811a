#!/bin/sh
# allocation_sweep.sh ROOTFILE PREFIX BUILD WORKERS POINTS: the allocation sweep of the
# 32-bit program under Wine. BUILD is a 32-bit Windows build with the test-only fault injector
# (tests/wine/allocation_sweep.exe); PREFIX a Wine prefix of this test run (ROOT/PREFIX, ROOT
# the first line of ROOTFILE, see wine_prefixes.sh), used on a fresh Xvfb screen of 1024x768
# and 24 bits.
#
# A run without a failure counts the run's N allocations and which are inside enumeration
# callbacks. Then allocation K fails in a run of its own, for every K from 1 to N when POINTS
# is "all", otherwise for every allocation outside the callbacks and an even sample of those
# inside, POINTS in all (at most N). The runs are shared among WORKERS Wine processes at once,
# each running its points one after the other in one process (allocation_sweep.cpp); a run
# that ends its process (std::terminate) is counted, and that worker goes on after it.
#
# Prints the figure: allocations (inside callbacks), runs, failures inside callbacks, points
# beyond the allocations of their run (a run made to fail earlier may take another path and
# allocate less than the count run), terminations (a run that ended its process, or hung
# and was stopped), runs with an exit code other than 0, runs that broke the run's rules
# (result.html neither absent nor whole, the wrong messages, D3DX left started), each bad run
# by its number. Fails unless every chosen point ran and none of them ended badly.
set -eu
rootfile=$1 prefix=$2 build=$(cd "$3" && pwd) workers=$4 points=$5
root=$(head -n 1 "$rootfile")
export WINEPREFIX="$root/$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The message texts as the program stores them (Shift-JIS), as wine_run.sh has it.
export LC_ALL=ja_JP.UTF-8
program=$build/tests/wine/allocation_sweep.exe
case $workers in '' | *[!0-9]* | 0) echo "WORKERS must be a positive number" >&2; exit 2 ;; esac
case $points in all) ;; '' | *[!0-9]*) echo "POINTS must be a number or all" >&2; exit 2 ;; esac
[ -f "$program" ] || { echo "no $program (a build with ENUMFORMATS_FAULT_INJECTION=ON)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/enumformats-allocations.XXXXXX")
xvfb=""
cleanup() {
    wineserver -k 2>/dev/null || true
    timeout 30 wineserver -w 2>/dev/null || true
    [ -z "$xvfb" ] || { kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; }
    rm -rf "$work"
}
trap cleanup EXIT

# A Unix path as Windows sees it through drive Z:.
windows_path() { printf 'Z:%s' "$1" | tr / '\134'; }

# shellcheck source=tests/wine/xvfb.sh
. "$(dirname "$0")/xvfb.sh"
start_xvfb 24 "$work"
unset XAUTHORITY

start=$(date +%s)
mkdir "$work/count"
(cd "$work/count" && timeout 300 wine "$program" count "$(windows_path "$work/count.log")" \
    "$(windows_path "$work/places.txt")" </dev/null) || {
    echo "the run without a failure did not end well (exit $?)" >&2
    exit 1
}
read -r _ total inside <"$work/count.log"

# The chosen points, one a line: all, or every one outside the callbacks and an even sample
# of those inside.
tr -d '\r\n' <"$work/places.txt" | fold -w 1 | awk -v want="$points" -v inside="$inside" '
    { place[NR] = $0 }
    END {
        if (want == "all" || want >= NR) { for (k = 1; k <= NR; ++k) print k; exit }
        outside = NR - inside
        take = want - outside
        if (take < 0) take = 0
        # the inside points at positions floor((j + 0.5) * inside / take), j = 0 .. take-1
        n = 0; j = 0
        next_pick = take > 0 ? int(0.5 * inside / take) : -1
        for (k = 1; k <= NR; ++k) {
            if (place[k] == "0") { print k; continue }
            if (n == next_pick) { print k; ++j; next_pick = j < take ? int((j + 0.5) * inside / take) : -1 }
            ++n
        }
    }' >"$work/points.txt"
chosen=$(wc -l <"$work/points.txt")

# Each worker takes every WORKERS-th point, so that early and late points (short and long
# runs) are shared evenly.
worker() {
    w=$1
    dir="$work/worker$w"
    mkdir "$dir"
    awk -v w="$w" -v n="$workers" '(NR - 1) % n == w' "$work/points.txt" >"$dir/left.txt"
    while [ -s "$dir/left.txt" ]; do
        status=0
        # A run takes a few seconds at most; a hung one is stopped (exit 124, counted).
        limit=$((60 + 10 * $(wc -l <"$dir/left.txt")))
        (cd "$dir" && timeout "$limit" wine "$program" run "$(windows_path "$dir/log.txt")" \
            "$(windows_path "$dir/left.txt")" </dev/null) >>"$dir/stderr.txt" 2>&1 || status=$?
        last=$(tail -n 1 "$dir/log.txt" 2>/dev/null || true)
        case $last in
        start\ *)
            # The run of that point ended the process: counted, and the rest go on.
            point=${last#start }
            echo "terminated $point exit=$status" >>"$dir/log.txt"
            awk -v p="$point" 'found { print } $1 == p { found = 1 }' "$dir/left.txt" \
                >"$dir/rest.txt"
            mv "$dir/rest.txt" "$dir/left.txt"
            ;;
        *)
            [ "$status" -eq 0 ] || echo "worker exit=$status" >>"$dir/log.txt"
            : >"$dir/left.txt"
            ;;
        esac
    done
}
pids=""
w=0
while [ "$w" -lt "$workers" ]; do
    worker "$w" &
    pids="$pids $!"
    w=$((w + 1))
done
for pid in $pids; do wait "$pid"; done

cat "$work"/worker*/log.txt >"$work/all.log"
awk -v total="$total" -v inside="$inside" -v chosen="$chosen" -v seconds="$(($(date +%s) - start))" '
    $1 == "point" {
        ++runs
        if ($3 == "failed=1") ++failed
        # A run made to fail may take another path and make fewer allocations than the count
        # run; a point beyond them is not reached (the run must still be clean).
        if ($3 == "failed=0") {
            split($5, made, "[=/]")
            if ($2 + 0 > made[2] + 0) { ++unreached; print "not reached:", $0 }
            else { ++missed; print "made but not failed:", $0 }
        }
        if ($4 == "callback=1") ++inCallbacks
        if ($6 != "exit=0") ++exits
        if ($7 != "ok") { ++bad; print "bad run:", $0 }
    }
    $1 == "terminated" {
        ++terminated; ++runs
        if ($3 != "exit=0") ++exits
        print "terminated run:", $0
    }
    $1 == "worker" { ++workerFaults; print "allocation_sweep itself:", $0 }
    END {
        printf "allocation sweep: %d allocations (%d inside callbacks), %d points chosen, %d runs, " \
            "%d failed allocations (%d inside callbacks; %d points beyond the " \
            "allocations of their run), %d terminations, %d exit codes other than 0, %d runs " \
            "against the rules, in %d s\n", total, inside, chosen, runs, failed, inCallbacks,
            unreached, terminated, exits, bad, seconds
        exit (runs == chosen && failed + unreached == chosen && missed == 0 && terminated == 0 &&
              exits == 0 && bad == 0 && workerFaults == 0) ? 0 : 1
    }' "$work/all.log"
