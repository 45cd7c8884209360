#!/usr/bin/env bash
# Installs what is missing, builds Duskwell (the same build as scripts/run.sh) and runs every test.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup-deps.sh"
"$root/scripts/build.sh"
cd "${DUSKWELL_BUILD_DIR:-$root/build}"
# End-to-end tests drive real X servers, compositors and window managers with time limits; one
# that fails under load is run again, up to twice, before it counts as failed.
ctest --output-on-failure -j2 --timeout 300 --repeat until-pass:3
