#!/usr/bin/env bash
# The rankings panel against a local picture host: draws a few friends'
# profile pictures, serves them with python3's http.server on a free local
# port, points the game's picture host setting at it, plays the headless
# script docs/scripts/title-to-rankings.txt and writes the last frame.
# Usage: tools/rankings-demo.sh [path/to/vornpaw] [out.png]
#        (defaults: the debug build, docs/images/rankings.png)
set -euo pipefail
cd "$(dirname "$0")/.."
game="${1:-build/debug/desktop/vornpaw}"
shot="${2:-docs/images/rankings.png}"
work="$(mktemp -d)"
server=""
cleanup() {
    if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/save" "$work/pictures"
cat >"$work/save/friends.csv" <<'CSV'
# name,id,score
Mika,10001,48200
Tomas,10002,31750
小花,10003,26400
Ines,10004,12900
Ravi,10005,5300
Yuki,10006,2100
CSV
# no picture for 10005: its row keeps the default picture
/usr/bin/python3 assets/src/rank_art.py --profiles "$work/pictures" 10001 10002 10003 10004 10006

port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/pictures" >"$work/server.log" 2>&1 &
server=$!
for _ in $(seq 50); do
    python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)" 2>/dev/null && break
    sleep 0.1
done
echo "<platformSettings pictureHost=\"http://127.0.0.1:$port\"/>" >"$work/save/platform_settings.xml"

"$game" --headless --data-dir "$work/save" --guide done --script docs/scripts/title-to-rankings.txt --screenshot "$shot"
echo "pictures asked for:"
grep -o '"GET [^"]*"' "$work/server.log" || true
echo "wrote $shot"
