#!/usr/bin/env bash
# Renders the PNG sizes of the icon from duskwell.svg; run it after changing the drawing and commit
# the results, so building never needs an SVG renderer. Needs rsvg-convert (librsvg2-bin).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
for size in 16 22 24 32 48 64 128 256; do
    out="$here/icons/${size}x${size}/duskwell.png"
    mkdir -p "$(dirname "$out")"
    rsvg-convert -w "$size" -h "$size" "$here/duskwell.svg" -o "$out"
done
