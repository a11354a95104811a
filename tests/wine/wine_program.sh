#!/bin/sh
# wine_program.sh ROOTFILE PREFIX PROGRAM [ARGUMENT...]: runs a console PROGRAM of a Windows
# build under Wine, without a display, in the Wine prefix ROOT/PREFIX of this test run (ROOT
# is the first line of ROOTFILE, see wine_prefixes.sh), and exits with its exit code. The
# prefix is idle again when it returns.
set -eu
rootfile=$1 prefix=$2
shift 2
root=$(head -n 1 "$rootfile")
export WINEPREFIX="$root/$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
status=0
timeout 900 wine "$@" </dev/null || status=$?
wineserver -k 2>/dev/null || true
timeout 30 wineserver -w || true
exit "$status"
