#!/usr/bin/env bash
# Configures and builds Duskwell into build/ (or $DUSKWELL_BUILD_DIR) with two jobs. The run and
# test commands share this one configuration (warnings as errors, tests built), so running one
# after the other rebuilds nothing.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${DUSKWELL_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUSKWELL_WERROR=ON \
    -DDUSKWELL_TESTS=ON >/dev/null
cmake --build "$build" -j2
