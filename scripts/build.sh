#!/usr/bin/env bash
# Configures and builds Duskwell into build/ (or $DUSKWELL_BUILD_DIR) with two jobs; extra
# arguments go to CMake.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${DUSKWELL_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build" -j2
