#!/usr/bin/env bash
# Synthesises the title scene's sounds with sox and encodes them with lame
# (the outputs are committed; the game reads the MP3 files).
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/music"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"

# a short soft click: a falling blip
sox -n -r 44100 -c 1 "$tmp/click.wav" synth 0.06 sine 1400-700 fade q 0.002 0.06 0.04 gain -6
lame --quiet -b 64 "$tmp/click.wav" "$out/button_click.mp3"

# a calm looping tune: a I-vi-IV-V arpeggio over 8 seconds
notes=(C4 E4 G4 C5  A3 C4 E4 A4  F3 A3 C4 F4  G3 B3 D4 G4)
parts=()
i=0
for n in "${notes[@]}"; do
  sox -n -r 44100 -c 1 "$tmp/n$i.wav" synth 0.5 pluck "$n" fade q 0.01 0.5 0.2 gain -10
  parts+=("$tmp/n$i.wav")
  i=$((i + 1))
done
sox "${parts[@]}" "$tmp/tune.wav" reverb 30
lame --quiet -b 96 "$tmp/tune.wav" "$out/main_interface.mp3"
