#!/usr/bin/env bash
# Renders zel-meridan.svg into the PNG icons installed for the desktop (icons/<size>/). Run it
# after changing the SVG and commit both. Needs rsvg-convert and ImageMagick 6. Metadata is
# stripped so that the same source always gives the same bytes.
set -euo pipefail
cd "$(dirname "$0")"
for size in 48 128; do
    mkdir -p "icons/$size"
    tmp=$(mktemp --suffix=.png)
    rsvg-convert --width "$size" --height "$size" zel-meridan.svg --output "$tmp"
    /usr/bin/convert "$tmp" -strip -define png:exclude-chunks=date,time PNG32:"icons/$size/zel-meridan.png"
    rm -f "$tmp"
    echo "icons/$size/zel-meridan.png"
done
