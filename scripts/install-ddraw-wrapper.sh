#!/bin/sh
# Installs a DirectDraw wrapper (a ddraw.dll that loads the system's own DirectDraw under the
# name ddraw_.dll, as d7vk does) into a Wine prefix that Wine has already made, with the
# current Wine:
#   scripts/install-ddraw-wrapper.sh PREFIX DLL
# The prefix's own ddraw.dll becomes ddraw_.dll beside the wrapper, in the folder of the DLL's
# bitness (a 32-bit DLL goes to syswow64 in a 64-bit prefix, to system32 in a 32-bit one), and
# ddraw is set to load native first (HKCU\Software\Wine\DllOverrides). Files are replaced, not
# written into, so a prefix whose DLL folders are hard links of another's leaves that one as
# it was. Refuses a file that is not a Windows DLL, or one of a bitness the prefix cannot run.
set -eu
prefix=$1 dll=$2
die() {
    echo "install-ddraw-wrapper: $*" >&2
    exit 1
}
[ -f "$prefix/system.reg" ] || die "$prefix is not a Wine prefix"
[ -f "$dll" ] || die "no such file: $dll"

# The PE header's machine field: 014c is i386, 8664 is x86-64.
[ "$(od -An -tx1 -N2 "$dll" | tr -d ' \n')" = 4d5a ] || die "$dll is not a Windows DLL"
pe=$(od -An -tu4 -j60 -N4 "$dll" | tr -d ' ')
machine=$(od -An -tx1 -j$((pe + 4)) -N2 "$dll" | tr -d ' \n')
windows="$prefix/drive_c/windows"
case $machine in
4c01)
    folder="$windows/system32"
    [ -d "$windows/syswow64" ] && folder="$windows/syswow64"
    ;;
6486)
    [ -d "$windows/syswow64" ] || die "$dll is a 64-bit DLL and $prefix is a 32-bit prefix"
    folder="$windows/system32"
    ;;
*) die "$dll is for machine $machine, neither i386 nor x86-64" ;;
esac

if [ ! -f "$folder/ddraw_.dll" ]; then
    [ -f "$folder/ddraw.dll" ] || die "$folder has no ddraw.dll of Wine's own"
    mv "$folder/ddraw.dll" "$folder/ddraw_.dll"
fi
cp "$dll" "$folder/ddraw.dll.new"
mv -f "$folder/ddraw.dll.new" "$folder/ddraw.dll"

WINEPREFIX="$prefix" WINEDEBUG=-all timeout 60 wine reg add \
    'HKCU\Software\Wine\DllOverrides' /v ddraw /t REG_SZ /d native,builtin /f >/dev/null
WINEPREFIX="$prefix" timeout 60 wineserver -w
