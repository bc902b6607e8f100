#!/usr/bin/env bash
# Renders the PNG sizes of the icon from smeltwise.svg (needs rsvg-convert, from librsvg2-bin).
# The PNGs are kept in the repository so that building needs no SVG renderer; run this after
# editing the drawing.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" smeltwise.svg -o "smeltwise-$size.png"
done
