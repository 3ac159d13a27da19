#!/usr/bin/env bash
# Draws the two sample pictures the preview shows before the first search: a
# mountain lake at dusk and a brighter take of the same scene, so that the pair
# looks like something the search would find. Needs ImageMagick. The qualities
# give the sizes that the captions under the pictures name (17 KB and 12 KB).
set -euo pipefail
cd "$(dirname "$0")"

scene() {  # $1 output, $2 sky top, $3 sky bottom, $4 sun y, $5 quality
  convert -size 220x290 gradient:"$2"-"$3" \
    \( -size 220x290 xc:none -fill '#ffe9a8' -draw "circle 150,$4 150,$(($4 + 17))" -blur 0x3 \) -composite \
    -fill '#5b6f93' -draw "polygon 0,170 40,120 75,150 110,95 150,140 185,110 220,150 220,200 0,200" \
    -fill '#3e4f6e' -draw "polygon 0,185 30,160 70,178 120,140 165,175 200,158 220,170 220,205 0,205" \
    -fill '#2c5d48' -draw "polygon 0,200 220,200 220,214 0,214" \
    \( -size 220x76 gradient:'#35557d'-'#1d2f48' \) -geometry +0+214 -composite \
    -fill '#ffe9a8' -draw "rectangle 143,222 157,224 rectangle 139,232 161,234 rectangle 146,244 154,246" \
    -fill '#1f3d30' -draw "polygon 10,214 18,180 26,214" -draw "polygon 24,214 34,168 44,214" \
    -draw "polygon 188,214 197,176 206,214" -draw "polygon 200,214 208,186 216,214" \
    -seed 7 -attenuate 0.3 +noise Gaussian -strip -sampling-factor 4:2:0 -quality "$5" "$1"
}

scene sample1.jpg "#f2a65a" "#6d83b5" 78 91
scene sample2.jpg "#f6bb73" "#7f97c6" 72 87
