#!/bin/sh
# Installs what the Windows builds and their tests under Wine need on a fresh Debian machine
# (the mingw-w64 cross compilers, 32- and 64-bit Wine, Xvfb, Mesa), skipping what is there.
set -eu
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
native=$(dpkg --print-architecture)

# 32-bit Wine comes from the i386 architecture.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
fi

# True when the package is installed for the architecture (the machine's own when the name
# carries none; packages for every architecture count as the machine's own).
installed() {
    name=${1%%:*} arch=$native
    case "$1" in *:*) arch=${1#*:} ;; esac
    dpkg-query -W -f='${Architecture} ${Status}\n' "$name" 2>/dev/null |
        grep -Eq "^($arch|all) install ok installed$"
}

need=""
for pkg in g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine wine32:i386 wine64 xvfb xauth \
    libgl1-mesa-dri libgl1-mesa-dri:i386; do
    installed "$pkg" || need="$need $pkg"
done
# Wine's recommended libraries (libGL, the X extensions) are what its DirectDraw runs on,
# so recommendations are installed too.
if [ -n "$need" ]; then
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y $need
fi
