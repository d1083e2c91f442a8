#!/usr/bin/env bash
# Sets up, builds and starts the game in a window. Extra arguments go to the
# game (e.g. --verbose, --data-dir DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh release
exec build/release/desktop/vornpaw "$@"
