#!/bin/sh
# Installs what the Linux build needs on a fresh Debian machine, skipping what is there.
set -eu
"$(dirname "$0")/ensure-packages.sh" cmake make g++ libgtest-dev libgmock-dev libbenchmark-dev
