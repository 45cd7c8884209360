#!/usr/bin/env bash
# Builds Duskwell and launches it. Without a desktop it runs on a virtual display instead, saves a
# screenshot of the tinted screen, says where, and exits 0.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup-deps.sh"
"$root/scripts/build.sh"

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
    exec "$root/build/duskwell"
fi

echo "No desktop here (DISPLAY and WAYLAND_DISPLAY are unset): using a virtual display."
mapfile -t vd < <("$root/scripts/virtual-display.sh" 1280x800)
display=${vd[0]}
dir=${vd[1]}
trap 'kill $(cat "$dir/pids") 2>/dev/null || true' EXIT
# A light desktop so the tint is easy to see, and a settings folder of the run's own.
DISPLAY=$display xsetroot -solid '#d4d4d4'
DISPLAY=$display XDG_CONFIG_HOME="$dir/config" "$root/build/duskwell" >"$dir/duskwell.log" 2>&1 &
app=$!
sleep 3
shot="$root/build/duskwell-screenshot.png"
DISPLAY=$display import -window root "$shot"
kill "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true
echo "Duskwell ran on the virtual display $display; screenshot of the tinted screen: $shot"
