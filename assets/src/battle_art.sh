#!/usr/bin/env bash
# Draws the battle layout's placeholder pictures with ImageMagick (run from
# anywhere; the outputs are committed, the game reads the PNGs).
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
g="$out/res/GamingLayer"
a="$out/game/animation/gamefight"
mkdir -p "$g" "$a"

# top bar: hit points and level progress
convert -size 720x68 xc:'#00000080' "$g/topbar.png"
convert -size 260x26 xc:none -fill '#e23b3b' -stroke '#5a0b0b' -strokewidth 3 \
  -draw 'roundrectangle 1,1 258,24 10,10' "$g/hp_bar.png"
convert -size 260x26 xc:none -fill '#3a2020' -draw 'roundrectangle 1,1 258,24 10,10' "$g/hp_bar_bg.png"
convert -size 260x20 xc:none -fill '#48c774' -stroke '#0f4d26' -strokewidth 3 \
  -draw 'roundrectangle 1,1 258,18 8,8' "$g/progress_bar.png"
convert -size 260x20 xc:none -fill '#203a2a' -draw 'roundrectangle 1,1 258,18 8,8' "$g/progress_bar_bg.png"
convert -size 48x48 xc:none -fill '#ffd166' -stroke '#6b4e00' -strokewidth 3 -draw 'circle 24,24 24,4' \
  -stroke '#6b4e00' -strokewidth 4 -draw 'line 24,24 24,10 line 24,24 34,24' "$g/game_progress_icon_time.png"
convert -size 48x48 xc:none -fill '#9b5de5' -stroke '#3c1a66' -strokewidth 3 -draw 'circle 24,26 24,6' \
  -fill white -stroke none -draw 'circle 17,22 17,18 circle 31,22 31,18' "$g/game_progress_icon_monster.png"
convert -size 80x80 xc:none -fill '#4d96ff' -stroke white -strokewidth 4 -draw 'circle 40,40 40,4' \
  -fill white -stroke none -draw 'rectangle 27,22 35,58 rectangle 45,22 53,58' "$g/pause.png"

# bottom bar with the weapon slots and the bullet package
convert -size 720x200 gradient:'#3d3d5c'-'#1d1d2c' "$g/bottombar.png"
# (the skill buttons and their badges: battle_art/make_skill_art.py)
# the three ring slots are alike and carry no number: the ring turns, and a
# slot with no weapon worn is an empty socket (a ring inside the disc)
for i in 1 2 3; do
  convert -size 100x100 xc:none -fill '#2b2d42' -stroke '#edf2f4' -strokewidth 4 -draw 'circle 50,50 50,4' \
    -fill none -stroke '#edf2f455' -strokewidth 3 -draw 'circle 50,50 50,26' "$g/weapon_slot_$i.png"
done
convert -size 14x14 xc:none -fill '#ffd166' -draw 'circle 7,7 7,1' "$g/bullet_mark.png"
convert -size 90x70 xc:none -fill '#8d6e63' -stroke '#3e2723' -strokewidth 4 -draw 'roundrectangle 3,3 86,66 10,10' \
  -fill '#ffd166' -stroke none -draw 'rectangle 20,18 30,52 rectangle 40,18 50,52 rectangle 60,18 70,52' "$g/bullet_package.png"

# the role, a plain monster and the battle ground (until their own art exists)
convert -size 80x80 xc:none -fill '#f4a261' -stroke '#5c3317' -strokewidth 4 -draw 'circle 40,44 40,10' \
  -fill '#f4a261' -draw 'polygon 14,26 20,2 34,16 polygon 66,26 60,2 46,16' \
  -fill '#264653' -stroke none -draw 'circle 28,40 28,35 circle 52,40 52,35' "$g/role.png"
convert -size 90x90 xc:none -fill '#6a994e' -stroke '#1b3409' -strokewidth 4 -draw 'ellipse 45,50 40,34 0,360' \
  -fill white -stroke none -draw 'circle 30,44 30,36 circle 60,44 60,36' \
  -fill black -draw 'circle 30,46 30,42 circle 60,46 60,42' "$g/monster.png"
convert -size 720x1280 gradient:'#0b132b'-'#3a506b' -fill '#ffffff30' \
  -draw 'circle 120,300 123,300 circle 600,200 602,200 circle 400,700 403,700 circle 200,1000 202,1000 circle 650,900 652,900' \
  "$g/gamebg.png"

# the countdown alert
convert -size 220x220 xc:none -fill none -stroke '#ff4d6d' -strokewidth 10 -draw 'circle 110,110 110,10' "$a/game_restalert_circle.png"
# its words: Chinese in the plain folder, English in en_US/ (the battle takes
# the language's picture when there is one)
mkdir -p "$out/en_US/game/animation/gamefight"
convert -size 400x80 xc:none -fill '#ff4d6d' -stroke '#ff4d6d' -strokewidth 2 \
  -font /usr/share/fonts/truetype/wqy/wqy-microhei.ttc -pointsize 60 -gravity center -annotate +0+0 '抓紧时间' \
  "$a/game_restalert_final.png"
convert -size 400x80 xc:none -fill '#ff4d6d' -font "$font" -pointsize 56 -gravity center -annotate +0+0 'HURRY UP' \
  "$out/en_US/game/animation/gamefight/game_restalert_final.png"
for n in 1 2 3; do
  convert -size 160x160 xc:none -fill white -stroke '#ff4d6d' -strokewidth 4 -font "$font" -pointsize 130 \
    -gravity center -annotate +0+0 "$n" "$a/game_restalert_$n.png"
done
