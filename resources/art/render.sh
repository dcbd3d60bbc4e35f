#!/usr/bin/env bash
# Renders the vector sources in this folder into the PNGs the program embeds (../images/).
# Run it after changing an SVG and commit both. Needs rsvg-convert and ImageMagick 6.
# The pixel format of each file is part of what the program relies on: 8-bit RGBA, except the
# splash picture, which is 8-bit RGB with no alpha channel. Metadata is stripped so that the
# same source always gives the same bytes.
set -euo pipefail
cd "$(dirname "$0")"
out=../images
convert=/usr/bin/convert

# render NAME WIDTH HEIGHT rgba|rgb [OUTPUT]   (OUTPUT: the PNG's name without .png; NAME's)
render() {
    local name=$1 width=$2 height=$3 format=$4 output=${5:-$1}
    local tmp
    tmp=$(mktemp --suffix=.png)
    rsvg-convert --width "$width" --height "$height" "$name.svg" --output "$tmp"
    if [ "$format" = rgba ]; then
        "$convert" "$tmp" -strip -define png:exclude-chunks=date,time PNG32:"$out/$output.png"
    else
        "$convert" "$tmp" -background white -alpha remove -alpha off -strip \
            -define png:exclude-chunks=date,time PNG24:"$out/$output.png"
    fi
    rm -f "$tmp"
    echo "$out/$output.png: $("$convert" "$out/$output.png" -format '%wx%h %[channels]' info:)"
}

render profiler_header 460 90 rgba
render i_meridan_connected 16 16 rgba
render i_meridan_disconnected 16 16 rgba
render images_modulesplash_zel 440 100 rgb
# For windows drawn at twice the pixels (GDK_SCALE=2).
render images_modulesplash_zel 880 200 rgb images_modulesplash_zel_2x
render images_alert_yellow 32 32 rgba
