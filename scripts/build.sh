#!/usr/bin/env bash
# Configures and builds Duskwell into build/ (or $DUSKWELL_BUILD_DIR) with two jobs. The run and
# test commands share this one configuration (warnings as errors, tests configured), so whatever
# one of them built the other reuses.
#
# Usage: build.sh [-DNAME=VALUE ...] [--target TARGET ...]
#   -D...      a build setting, handed to the configure step (the README lists them); it stays
#              in the build's cache, so later builds keep it
#   --target   builds only this target and what it needs (repeatable); without one, everything
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${DUSKWELL_BUILD_DIR:-$root/build}

settings=()
targets=()
while (($#)); do
    case $1 in
    -D?*) settings+=("$1") ;;
    --target)
        (($# >= 2)) || { echo "build.sh: --target needs a target name" >&2; exit 2; }
        targets+=(--target "$2")
        shift
        ;;
    *)
        echo "build.sh: unknown argument \"$1\" (usage: build.sh [-DNAME=VALUE ...] [--target TARGET ...])" >&2
        exit 2
        ;;
    esac
    shift
done

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUSKWELL_WERROR=ON \
    -DDUSKWELL_TESTS=ON "${settings[@]}" >/dev/null
cmake --build "$build" -j2 "${targets[@]}"
