#!/bin/sh
# wine_run.sh WHAT PREFIX DEPTH WORKDIR BUILD: one Wine session on a fresh Xvfb screen of
# 1024x768 and DEPTH bits, in the Wine prefix PREFIX, with WORKDIR as the current directory.
# BUILD is a Windows build directory holding enumformats.exe and the helper programs.
#   WHAT=report: device_formats (device.txt: what DirectDraw itself lists), then, where it
#                completed, enumformats.exe, its message boxes answered by box_closer
#                (boxes.txt: the boxes and the exit code), leaving result.html.
#   WHAT=program: enumformats.exe alone, its boxes answered (boxes.txt), what it printed on
#                standard error in program-stderr.txt; for a DirectDraw that device_formats
#                cannot be run on.
#   WHAT=no_ddraw: enumformats.exe with Wine's ddraw.dll disabled (a Windows without
#                DirectDraw 7), its message boxes answered by box_closer (boxes.txt).
#   WHAT=facts:  platform_facts (facts.txt: how DirectDraw answers our D3DX's questions).
#   WHAT=fpu_facts: platform_facts fpu (fpu.txt: what DirectDraw does to the x87 control word).
# A prefix with a DirectDraw installed beside the program (PREFIX/program/ddraw.dll, a
# replacement such as DXGL) has the three programs that use DirectDraw run from a copy of
# them in WORKDIR/program, beside a copy of that DLL (which may write its settings there).
# Sessions in different prefixes may run at the same time: each gets the display number
# Xvfb itself picks as free (-displayfd). Every wait is bounded; the prefix is idle again
# when it returns.
set -eu
what=$1 prefix=$2 depth=$3 workdir=$4 build=$5
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# A Japanese Windows, whatever the machine's locale: the ANSI code page is 932 (Shift-JIS),
# so the message texts reach box_closer as the bytes the program stored.
export LC_ALL=ja_JP.UTF-8
# A DirectDraw wrapper built on DXVK (d7vk) says only what went wrong, and writes no log files.
export D7VK_LOG_LEVEL=warn D7VK_LOG_PATH=none
helpers="$build/tests/wine"
program="$build/enumformats.exe"
device_formats="$helpers/device_formats.exe"
platform_facts="$helpers/platform_facts.exe"
if [ -f "$prefix/program/ddraw.dll" ]; then
    mkdir -p "$workdir/program"
    cp "$prefix/program/ddraw.dll" "$program" "$device_formats" "$platform_facts" "$workdir/program/"
    program="$workdir/program/enumformats.exe"
    device_formats="$workdir/program/device_formats.exe"
    platform_facts="$workdir/program/platform_facts.exe"
fi

# A Unix path as Windows sees it through drive Z:.
# shellcheck disable=SC1003  # tr reads '\\' as one backslash
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }

session() {
    cd "$workdir"
    case $what in
    report)
        # It takes a second or two; a platform that hangs it is not waited for long.
        # How it ended goes to device-exit.txt (its exit status, 124 when it was stopped) and
        # device-stderr.txt (what Wine printed).
        status=0
        timeout 30 wine "$device_formats" device.txt 2>device-stderr.txt || status=$?
        printf '%s\n' "$status" >device-exit.txt
        # A platform whose DirectDraw aborts even that plain enumeration (its last line is not
        # "end") corrupts any Direct3D program's heap; enumformats is not run on it.
        if [ "$(tail -n 1 device.txt 2>/dev/null)" = end ]; then
            timeout 120 wine "$helpers/box_closer.exe" boxes.txt 90 \
                "$(windows_path "$program")" || true
        else
            printf 'not run\n' >boxes.txt
        fi
        ;;
    program)
        timeout 120 wine "$helpers/box_closer.exe" boxes.txt 90 \
            "$(windows_path "$program")" 2>program-stderr.txt || true
        ;;
    no_ddraw)
        WINEDLLOVERRIDES="$WINEDLLOVERRIDES;ddraw=" timeout 120 wine "$helpers/box_closer.exe" \
            boxes.txt 90 "$(windows_path "$program")" || true
        ;;
    facts)
        timeout 60 wine "$platform_facts" facts.txt || true
        ;;
    fpu_facts)
        timeout 60 wine "$platform_facts" fpu.txt fpu 2>fpu-stderr.txt || true
        ;;
    esac
    wineserver -k || true
    timeout 30 wineserver -w || true
}

xvfb=""
trap '[ -z "$xvfb" ] || { kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; }' EXIT
# shellcheck source=tests/wine/xvfb.sh
. "$(dirname "$0")/xvfb.sh"
start_xvfb "$depth" "$workdir"
unset XAUTHORITY
session </dev/null
