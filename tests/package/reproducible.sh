#!/bin/sh
# Two clean clones of the checkout's commit, in two temporary folders of different names and
# depths, each running scripts/package.sh (both at once): their SHA256SUMS must be the same,
# and each must hold what its own archives hash to. Only committed work is compared.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
commit=$(git -C "$root" rev-parse HEAD)
if [ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]; then
    echo "reproducible.sh: local changes are not in the clones; comparing commit $commit"
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/enumformats-reproducible.XXXXXX")
trap 'rm -rf "$work"' EXIT
first="$work/a"
second="$work/another/clone-of-enumformats"
half=$(( ($(nproc) + 1) / 2 ))
for clone in "$first" "$second"; do
    git clone -q --no-checkout "$root" "$clone"
    git -C "$clone" checkout -q --detach "$commit"
done
ENUMFORMATS_JOBS=$half "$first/scripts/package.sh" >"$first.log" 2>&1 &
one=$!
ENUMFORMATS_JOBS=$half "$second/scripts/package.sh" >"$second.log" 2>&1 &
two=$!
status=0
wait "$one" || status=1
wait "$two" || status=1
if [ "$status" -ne 0 ]; then
    cat "$first.log" "$second.log"
    echo "reproducible.sh: package.sh failed in a clone"
    exit 1
fi
for clone in "$first" "$second"; do
    (cd "$clone/dist" && sha256sum --quiet -c SHA256SUMS)
done
if ! cmp -s "$first/dist/SHA256SUMS" "$second/dist/SHA256SUMS"; then
    diff "$first/dist/SHA256SUMS" "$second/dist/SHA256SUMS" || true
    echo "reproducible.sh: the two clones' archives differ"
    exit 1
fi
echo "reproducible: both clones of $commit give"
cat "$first/dist/SHA256SUMS"
# The checkout's own dist/, made at another time, must agree when it holds the same archives.
names() { awk '{ print $2 }' "$1"; }
own="$root/dist/SHA256SUMS"
if [ -f "$own" ] && [ "$(names "$own")" = "$(names "$first/dist/SHA256SUMS")" ]; then
    cmp -s "$own" "$first/dist/SHA256SUMS" || {
        echo "reproducible.sh: dist/ of the checkout differs from the clones'"
        exit 1
    }
    echo "reproducible: dist/ of the checkout, packed earlier, is the same"
fi
