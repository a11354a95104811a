#!/bin/sh
# wine_prefixes.sh make ROOTFILE: makes the two Wine prefixes of one test run in a new
# temporary directory ROOT, whose name it writes to ROOTFILE: ROOT/desktop, whose programs
# share a 1024x768 virtual desktop, and ROOT/plain, whose windows go straight to the X
# server. Both skip the window manager decorations (Managed=N), which saves seconds per
# message box. Every wait is bounded.
# wine_prefixes.sh remove ROOTFILE: stops the prefixes' programs and removes ROOT.
set -eu
action=$1 rootfile=$2
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

remove() {
    [ -f "$rootfile" ] || return 0
    root=$(cat "$rootfile")
    for prefix in "$root/plain" "$root/desktop"; do
        if [ -d "$prefix" ]; then WINEPREFIX="$prefix" timeout 30 wineserver -k 2>/dev/null || true; fi
    done
    # Only a directory this script made is removed.
    case $root in */enumformats-wine.*) rm -rf "$root" ;; esac
    rm -f "$rootfile"
}

# A root left behind by an interrupted test run goes first.
remove
if [ "$action" = remove ]; then exit 0; fi

# Settings in REGEDIT4 form: Managed=N for both, the virtual desktop for one.
managed='[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"'
desktop='[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="1024x768"'

# Imports settings into a prefix and waits until its wineserver has saved them and quit.
import_settings() {
    printf 'REGEDIT4\n\n%s\n' "$2" >"$1.reg"
    WINEPREFIX="$1" timeout 60 wine regedit /S "$1.reg"
    WINEPREFIX="$1" timeout 60 wineserver -w
}

root=$(mktemp -d "${TMPDIR:-/tmp}/enumformats-wine.XXXXXX")
echo "$root" >"$rootfile"

# The first start of a prefix is the slow part, so it is made once and copied; the import
# right after it still finds the prefix's wineserver running.
WINEPREFIX="$root/plain" timeout 180 wineboot -i
import_settings "$root/plain" "$managed"
cp -a "$root/plain" "$root/desktop"
import_settings "$root/desktop" "$desktop"
echo "Wine prefixes ready in $root"
