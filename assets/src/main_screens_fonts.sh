#!/bin/sh
# The bitmap font of the hub, the star maps and the level panel
# ("fnts/fnt.fnt": counts, level numbers, timers). Run from anywhere.
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build/fontgen"
cmake -S "$root/tools/fontgen" -B "$build" >/dev/null
cmake --build "$build" >/dev/null
bold=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
mkdir -p "$root/assets/fnts"
# white with a warm cream foot and a dark plum rim, as the title's captions
"$build/fontgen" --font "$bold" --size 34 --chars ascii --color FFFFFF --color2 FFE9A8 --outline 3 \
       --outline-color 2A1E4A --out "$root/assets/fnts/fnt"
