#!/usr/bin/env bash
# Starts a virtual X display with a compositing manager and prints its DISPLAY value.
# Usage: virtual-display.sh WIDTHxHEIGHT [--no-compositor]; stop it with `kill $(cat $DIR/pids)`
# where DIR is the second line printed.
set -euo pipefail
size=${1:-1280x800}
dir=$(mktemp -d /tmp/duskwell-display.XXXXXX)
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$dir/displayfd" \
    >"$dir/xvfb.log" 2>&1 &
echo $! >"$dir/pids"
for _ in $(seq 100); do
    [[ -s "$dir/displayfd" ]] && break
    sleep 0.05
done
display=":$(head -n1 "$dir/displayfd" | tr -d '[:space:]')"
if [[ "${2:-}" != "--no-compositor" ]]; then
    DISPLAY=$display xcompmgr >"$dir/xcompmgr.log" 2>&1 &
    echo $! >>"$dir/pids"
    # xcompmgr names its window right before taking the _NET_WM_CM_S0 selection with it, in the
    # same burst of requests: once the window shows, programs started later find a compositor.
    for _ in $(seq 200); do
        DISPLAY=$display xwininfo -root -children 2>/dev/null | grep -q '"xcompmgr"' && break
        sleep 0.02
    done
fi
echo "$display"
echo "$dir"
