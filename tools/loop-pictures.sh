#!/usr/bin/env bash
# Draws the pictures of the game's loop (docs/images/loop/{en,zh}-NN-*.png)
# by playing docs/scripts/loop-pictures.txt headless in both languages on a
# fresh save each, past the tutorial (whose own pictures are
# docs/images/guide_*). Run from anywhere; the binary is the debug build
# unless given: tools/loop-pictures.sh [BINARY]
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-build/debug/desktop/vornpaw}"
mkdir -p docs/images/loop
for language in en zh; do
  data="$(mktemp -d)"
  "$bin" --headless --seed 1 --language "$language" --guide done --data-dir "$data" --script docs/scripts/loop-pictures.txt
  rm -rf "$data"
done
