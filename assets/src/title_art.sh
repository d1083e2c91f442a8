#!/usr/bin/env bash
# Draws the title scene's pictures with ImageMagick (run from anywhere; the
# outputs are committed, the game reads the PNGs).
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
mkdir -p "$out/res/BeginScene"

# night sky with a moon, hills and a few stars, under the game's name: in
# Chinese in res/ and in English in english/res/ (the English search path
# comes first)
cjk=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
mkdir -p "$out/english/res/BeginScene"
title_background() {  # OUT, then the title's own drawing options
  local dest="$1"
  shift
  convert -size 720x1280 gradient:'#1b2a59'-'#5b3d82' \
    -fill '#fff7d6' -draw 'circle 590,150 640,150' \
    -fill '#ffffff' -draw 'circle 100,80 102,80 circle 220,150 223,150 circle 330,60 332,60 circle 430,200 432,200 circle 80,330 83,330 circle 650,400 652,400 circle 300,420 302,420 circle 520,300 523,300 circle 160,600 162,600 circle 610,640 612,640' \
    -fill '#2e8b57' -draw 'ellipse 180,1280 420,300 0,360' \
    -fill '#3cb371' -draw 'ellipse 600,1280 380,240 0,360' \
    -gravity north "$@" "$dest"
}
title_background "$out/english/res/BeginScene/begin_bg.png" \
  -fill '#ffe9a8' -font "$font" -pointsize 96 -annotate +0+230 'VORNPAW' \
  -fill '#ffd1e6' -pointsize 36 -annotate +0+345 'the turret cat'
# the light Chinese face is thickened with a stroke of its own colour
title_background "$out/res/BeginScene/begin_bg.png" \
  -fill '#ffe9a8' -stroke '#ffe9a8' -strokewidth 5 -font "$cjk" -pointsize 124 -annotate +0+205 '炮台猫' \
  -stroke none -fill '#ffd1e6' -font "$font" -pointsize 36 -annotate +0+365 'VORNPAW'

# start button: a rounded pill with its word, in Chinese in res/ and in
# English in english/res/ (the English search path comes first)
cjk=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
mkdir -p "$out/english/res/BeginScene"
start_button() {  # FONT POINTSIZE STROKE WORD OUT (the stroke thickens the light Chinese face)
  convert -size 300x120 xc:none -fill '#ff9f1c' -stroke '#7a3e00' -strokewidth 6 \
    -draw 'roundrectangle 4,4 295,115 55,55' -stroke white -strokewidth "$3" -fill white -font "$1" \
    -pointsize "$2" -gravity center -annotate +0+0 "$4" "$5"
}
start_button "$cjk" 62 2.5 '开始' "$out/res/BeginScene/begin_bt.png"
start_button "$font" 54 0 'START' "$out/english/res/BeginScene/begin_bt.png"

# social login: a blue disc with an f
convert -size 120x120 xc:none -fill '#3b5998' -stroke white -strokewidth 5 -draw 'circle 60,60 60,5' \
  -stroke none -fill white -font "$font" -pointsize 72 -gravity center -annotate +4+4 'f' \
  "$out/res/BeginScene/btn_facebook.png"

# settings: a grey disc with a cog
convert -size 120x120 xc:none -fill '#6c7a89' -stroke white -strokewidth 5 -draw 'circle 60,60 60,5' \
  -stroke none -fill white -draw 'circle 60,60 60,28' -fill '#6c7a89' -draw 'circle 60,60 60,46' \
  -fill white -draw 'rectangle 54,18 66,32 rectangle 54,88 66,102 rectangle 18,54 32,66 rectangle 88,54 102,66' \
  "$out/res/BeginScene/set_bt.png"

# the studio logo shown first
convert -size 480x300 xc:none -fill '#ffffff' -font "$font" -pointsize 80 -gravity center \
  -annotate +0-30 'Q E L T' -pointsize 32 -annotate +0+60 'games' "$out/gaameLog.png"
