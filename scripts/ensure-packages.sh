#!/bin/sh
# Installs the named Debian packages that are not installed yet; "name:arch" asks for another
# architecture. With --with-recommends, apt also installs what they recommend.
#   scripts/ensure-packages.sh [--with-recommends] package...
set -eu
recommends="--no-install-recommends"
if [ "${1:-}" = "--with-recommends" ]; then
    recommends=""
    shift
fi
native=$(dpkg --print-architecture)

# True when the package is installed for the architecture (the machine's own when the name
# carries none; packages for every architecture count as the machine's own).
installed() {
    name=${1%%:*} arch=$native
    case "$1" in *:*) arch=${1#*:} ;; esac
    dpkg-query -W -f='${Architecture} ${Status}\n' "$name" 2>/dev/null |
        grep -Eq "^($arch|all) install ok installed$"
}

need=""
for pkg in "$@"; do
    installed "$pkg" || need="$need $pkg"
done
[ -n "$need" ] || exit 0
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
$SUDO apt-get update
# shellcheck disable=SC2086  # the lists split on purpose
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y $recommends $need
