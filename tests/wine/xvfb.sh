#!/bin/sh
# Xvfb for the Wine test scripts, sourced by them so that the screen is started one way:
#   . "$(dirname "$0")/xvfb.sh"
#   start_xvfb DEPTH DIR   a fresh screen of 1024x768 and DEPTH bits on a display Xvfb itself picks
#                          as free (-displayfd); sets xvfb to its process and exports DISPLAY once
#                          it accepts clients (at most 30 s), its log in DIR/xvfb.log. Exits 1 if
#                          it does not start. The caller stops it (kill "$xvfb").
start_xvfb() {
    # Xvfb writes the display number it chose to the file once it accepts clients.
    xvfb_display_file="$2/xvfb-display"
    : >"$xvfb_display_file"
    Xvfb -displayfd 3 -screen 0 "1024x768x$1" -nolisten tcp 3>"$xvfb_display_file" \
        </dev/null >"$2/xvfb.log" 2>&1 &
    xvfb=$!
    xvfb_waited=0
    until grep -q '^[0-9][0-9]*$' "$xvfb_display_file"; do
        if [ "$xvfb_waited" -ge 300 ] || ! kill -0 "$xvfb" 2>/dev/null; then
            echo "Xvfb did not start" >&2
            cat "$2/xvfb.log" >&2
            exit 1
        fi
        sleep 0.1
        xvfb_waited=$((xvfb_waited + 1))
    done
    DISPLAY=":$(cat "$xvfb_display_file")"
    export DISPLAY
}
