#!/bin/sh
# run_report.sh PREFIX DEPTH WORKDIR BUILD: one report run on a fresh Xvfb desktop of DEPTH
# bits (1024x768) in the Wine prefix PREFIX. BUILD is a Windows build directory holding
# enumformats.exe and the helpers. In WORKDIR (the current directory of the run) it leaves
# result.html, boxes.txt (the message boxes and the exit code, from box_closer) and
# device.txt (what device_formats learnt from DirectDraw in the same session).
# Every wait is bounded; the prefix is idle again when it returns.
set -eu
prefix=$1 depth=$2 workdir=$3 build=$4
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# A Unix path as Windows sees it through drive Z:.
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }

session() {
    cd "$workdir"
    timeout 120 wine "$build/tests/wine/box_closer.exe" boxes.txt 90 \
        "$(windows_path "$build/enumformats.exe")" || true
    timeout 60 wine "$build/tests/wine/device_formats.exe" device.txt || true
    wineserver -k || true
    timeout 30 wineserver -w || true
}

# The session runs inside xvfb-run: the script calls itself there with a fifth argument.
if [ "${5:-}" = session ]; then
    session
else
    timeout 240 xvfb-run -a -s "-screen 0 1024x768x$depth" "$0" "$@" session </dev/null
fi
