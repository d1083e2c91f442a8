#!/bin/sh
# Regenerates the game's bitmap fonts under assets/ (run from the repository root).
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build/fontgen"
cmake -S "$root/tools/fontgen" -B "$build" >/dev/null
cmake --build "$build" >/dev/null
gen="$build/fontgen"
bold=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
regular=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf

# "Loading...": light glyphs the scene tints (215, 246, 239), a thin dark rim
mkdir -p "$root/assets/game/loading"
"$gen" --font "$bold" --size 48 --chars ascii --color FFFFFF --outline 2 --outline-color 1E4650 \
       --out "$root/assets/game/loading/loadingfnt"

# guide and hint texts: plain white; Chinese comes from the fallback font
mkdir -p "$root/assets/game/guide"
"$gen" --font "$regular" --size 28 --chars ascii --extra "…‘’“”–—·×÷" --color FFFFFF \
       --out "$root/assets/game/guide/doalogchat"

# battle numbers and captions: white-to-gold fill with a dark outline, tinted per use
mkdir -p "$root/assets/res/GamingLayer"
"$gen" --font "$bold" --size 40 --chars ascii --color FFFFFF --color2 FFE08A --outline 3 \
       --outline-color 2A1E3C --out "$root/assets/res/GamingLayer/vornpawFont"

# dialog and screen texts ("fnts/fnt.fnt"): white with a dark violet rim, so
# the screens can tint it; Chinese comes from the fallback font
mkdir -p "$root/assets/fnts"
"$gen" --font "$bold" --size 34 --chars ascii --extra "…‘’“”–—·×÷%" --color FFFFFF --outline 2 \
       --outline-color 2A1E3C --out "$root/assets/fnts/fnt"
