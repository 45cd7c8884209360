#!/usr/bin/env bash
# Builds Duskwell and launches it. Without a desktop it runs on a virtual display instead, saves a
# screenshot of the tinted screen, says where, and exits 0.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${DUSKWELL_BUILD_DIR:-$root/build}
"$root/scripts/setup-deps.sh"
# Only what is launched here: the program and the helper the virtual display's screenshot uses.
# The test command builds the rest into the same configuration and reuses these.
"$root/scripts/build.sh" --target duskwell --target xhelper

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
    exec "$build/duskwell"
fi

echo "No desktop here (DISPLAY and WAYLAND_DISPLAY are unset): using a virtual display."
shot="$build/duskwell-screenshot.png"
# The end-to-end tests' harness: Xvfb with a compositing manager, a light desktop under the tint,
# and settings of the run's own.
python3 "$root/tests/e2e/harness.py" screenshot "$build/duskwell" "$build/tests/e2e/xhelper" "$shot"
echo "Duskwell ran on a virtual display; screenshot of the tinted screen: $shot"
