#!/usr/bin/env bash
# Builds Duskwell and launches it. Without a desktop it runs on a virtual display instead, saves a
# screenshot of the tinted screen, says where, and exits 0.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${DUSKWELL_BUILD_DIR:-$root/build}
"$root/scripts/setup-deps.sh"
"$root/scripts/build.sh"

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
    exec "$build/duskwell"
fi

echo "No desktop here (DISPLAY and WAYLAND_DISPLAY are unset): using a virtual display."
mapfile -t vd < <("$root/scripts/virtual-display.sh" 1280x800)
display=${vd[0]}
dir=${vd[1]}
trap 'kill $(cat "$dir/pids") 2>/dev/null || true' EXIT
# A light desktop so the tint is easy to see, and a settings folder of the run's own. Under the
# compositor the root window's own colour never shows, so the desktop is a window of that colour.
if [[ -x "$build/tests/e2e/xhelper" ]]; then
    DISPLAY=$display "$build/tests/e2e/xhelper" fill d4d4d4 >"$dir/desktop.log" 2>&1 &
    echo $! >>"$dir/pids"
    for _ in $(seq 100); do
        grep -q ready "$dir/desktop.log" 2>/dev/null && break
        sleep 0.05
    done
else
    DISPLAY=$display xsetroot -solid '#d4d4d4'
fi
DISPLAY=$display XDG_CONFIG_HOME="$dir/config" "$build/duskwell" >"$dir/duskwell.log" 2>&1 &
app=$!
sleep 3
shot="$build/duskwell-screenshot.png"
DISPLAY=$display import -window root "$shot"
kill "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true
echo "Duskwell ran on the virtual display $display; screenshot of the tinted screen: $shot"
