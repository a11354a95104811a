#!/bin/sh
# Renders a local page with headless Chromium into a PNG: a fresh profile, nothing that talks
# to the network, no scroll bars. The screenshot scripts of docs/ share it.
#   scripts/screenshot-page.sh PAGE.html OUTPUT.png WIDTH,HEIGHT
set -eu
page=$1 output=$2 size=$3
profile=$(mktemp -d "${TMPDIR:-/tmp}/enumformats-chromium.XXXXXX")
trap 'rm -rf "$profile"' EXIT
sandbox=""
[ "$(id -u)" -ne 0 ] || sandbox="--no-sandbox"
rm -f "$output"
# shellcheck disable=SC2086  # no flag at all when not root
timeout 120 chromium --headless --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$profile" $sandbox --hide-scrollbars \
    --window-size="$size" --screenshot="$output" "file://$page" 2>/dev/null
[ -s "$output" ] || { echo "no screenshot written" >&2; exit 1; }
echo "wrote $output"
