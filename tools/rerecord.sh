#!/usr/bin/env bash
# Records again the runs the tests replay (tests/desktop/recordings), each from
# a fresh data folder, and replays every one at once to show it matches. Run
# it after a change to the game that makes the replay tests report a desync.
#   tools/rerecord.sh [path/to/vornpaw]   (default build/debug/desktop/vornpaw)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build/debug/desktop/vornpaw}
out=$root/tests/desktop/recordings
[ -x "$bin" ] || { echo "rerecord: no program at $bin (build first)" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

record() {
  local name=$1
  shift
  rm -rf "$tmp/data" && mkdir -p "$tmp/data"
  "$bin" --headless --data-dir "$tmp/data" --record "$out/$name.rec" "$@" >"$tmp/$name.log" 2>&1 ||
    { echo "rerecord: recording $name failed:" >&2; cat "$tmp/$name.log" >&2; exit 1; }
  "$bin" --replay "$out/$name.rec" --headless --data-dir "$tmp/data" | tail -1
}

# a won level: the autoplay aims at the lowest monster until the battle ends
record won-level --seed 5 --level 1-1 --autoplay
# a lost level: nobody plays, the monsters get through
record lost-level --seed 7 --level 6-1 --frames 1560
# (the two scripts start past the tutorial: they walk the screens, not the guide)
# a lost level and its continue after the rewarded video, played by a script
record lost-continue --seed 7 --level 6-1 --guide done --script "$out/lost-continue.txt"
# a session through the main screens and two battles, played by a script (the
# battles by the autoplay)
record session --seed 3 --guide done --autoplay --script "$out/session.txt"
