#!/bin/sh
# Builds Wirekeep (installing what it needs on a fresh Debian machine) and plays it.
set -e
cd "$(dirname "$0")"
. ./tools/setup.sh
wirekeep_setup
wirekeep_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cd build/data
exec ../wirekeep "$@"
