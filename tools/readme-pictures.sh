#!/usr/bin/env bash
# Makes the README's two pictures with the commands its Running section
# shows, on a fresh save: docs/images/title.png and docs/images/battle.png.
# Usage: tools/readme-pictures.sh [path/to/vornpaw]  (default: the release build)
set -euo pipefail
cd "$(dirname "$0")/.."
game="${1:-build/release/desktop/vornpaw}"
save="$(mktemp -d)"
trap 'rm -rf "$save"' EXIT
"$game" --headless --frames 120 --screenshot docs/images/title.png --data-dir "$save/title"
"$game" --headless --level 1-1 --frames 600 --seed 7 --screenshot docs/images/battle.png --data-dir "$save/battle"
echo "wrote docs/images/title.png and docs/images/battle.png"
