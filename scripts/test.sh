#!/usr/bin/env bash
# Installs what is missing, builds Duskwell with warnings as errors, and runs every test.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup-deps.sh"
"$root/scripts/build.sh" -DDUSKWELL_WERROR=ON -DDUSKWELL_TESTS=ON
cd "$root/build"
ctest --output-on-failure -j2 --timeout 300
