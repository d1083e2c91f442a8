#!/usr/bin/env bash
# Draws the tutorial's pictures past level 1's first monster
# (docs/images/guide_<part>.png in Chinese, guide_<part>_en.png in English):
# plays docs/scripts/guide-levels.txt headless on a fresh save in each
# language, which writes a frame of every step once it asks for a tap, and
# lays each part's frames side by side (ImageMagick's montage). Run from
# anywhere; the binary is the debug build unless given:
#   tools/guide-pictures.sh [BINARY]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="$(cd "$root" && realpath "${1:-build/debug/desktop/vornpaw}")"
parts=(
  "bullet:23-1 23-2 24 26"
  "level2:51-1 52 54-1 55 57-1 57-2"
  "home:28-1 29 59-1 60 61 62"
  "weapons:63 64 65-1 66 67-1 68 69"
  "upgrade:70-1 70-2 71 72 73"
  "pets:74 75 76-1 76-2 77 78 79"
  "level3:80 81 82 83 84 85"
  "skills:86-1 86-2 87 89 90 92-1 92-2 93-1"
)
for language in zh en; do
  work="$(mktemp -d)"
  (cd "$work" && "$bin" --headless --seed 2 --language "$language" --data-dir "$work/data" \
      --script "$root/docs/scripts/guide-levels.txt")
  suffix=""
  [ "$language" = en ] && suffix="_en"
  for part in "${parts[@]}"; do
    name="${part%%:*}"
    frames=()
    for step in ${part#*:}; do frames+=("$work/guide-$step.png"); done
    montage "${frames[@]}" -tile "${#frames[@]}x1" -geometry 216x384+4+4 -background '#1b2a59' \
      -dither FloydSteinberg -colors 256 "PNG8:$root/docs/images/guide_$name$suffix.png"
  done
  rm -rf "$work"
done
