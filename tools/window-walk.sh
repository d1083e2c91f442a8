#!/usr/bin/env bash
# Plays the first part of the game's loop in the real SDL window on an X
# display and takes a picture of the window at each step, for comparing
# with the headless pictures: title, hub, the first star's map, level 1's
# panel, the battle (playing itself) and its win layer.
#   tools/window-walk.sh OUTDIR [BINARY]
# Needs $DISPLAY (e.g. an Xvfb), xdotool and ImageMagick's import
# (tools/setup.sh installs them). The taps are the design points the
# headless script taps (its --verbose transcript prints them).
set -euo pipefail
out="${1:?usage: tools/window-walk.sh OUTDIR [BINARY]}"
bin="${2:-build/debug/desktop/vornpaw}"
: "${DISPLAY:?no DISPLAY: start an X server (Xvfb :61 &) and set DISPLAY}"
mkdir -p "$out"
data="$(mktemp -d)"
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$data"' EXIT
SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "$bin" --autoplay --guide done --seed 1 --language "${LANGUAGE_CODE:-en}" \
    --verbose --data-dir "$data" >"$out/window.log" 2>&1 &
pid=$!

# an X client that hangs (an import stuck with the server grabbed) would
# hold every other one: each call gets a few seconds and the walk stops
# with a clear message
x11() {
  local status=0
  timeout 20 "$@" || status=$?
  [ "$status" -eq 124 ] && { echo "window-walk: '$1' did not finish in 20 s (is the X server stuck?)" >&2; exit 1; }
  [ "$status" -eq 0 ] || { echo "window-walk: '$*' failed ($status)" >&2; exit 1; }
}
win=""
for _ in $(seq 1 100); do
  win="$(timeout 5 xdotool search --name '^Vornpaw$' 2>/dev/null | head -1 || true)"
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "window-walk: no window came up (see $out/window.log)" >&2; exit 1; }
geometry="$(x11 xdotool getwindowgeometry --shell "$win")" || exit 1
eval "$geometry"  # WIDTH, HEIGHT

# a design point (720 x 1280, origin bottom left) to the window's pixels
tap() {
  local x=$(( $1 * WIDTH / 720 )) y=$(( (1280 - $2) * HEIGHT / 1280 ))
  x11 xdotool mousemove --window "$win" "$x" "$y" mousedown 1
  sleep 0.08
  x11 xdotool mouseup 1
}
shot() { x11 import -window "$win" "$out/$1.png"; echo "window-walk: $out/$1.png"; }

sleep 2.5;  shot window-title
tap 380 800; sleep 3.5; shot window-hub
tap 360 640; sleep 3.5; shot window-starmap
tap 190 200; sleep 1.5; shot window-levelpanel
tap 356 292; sleep 5;   shot window-battle
# the autoplay wins level 1 within about half a minute of game time
for _ in $(seq 1 90); do
  sleep 1
  if grep -q "uploadEfficiency" "$out/window.log" 2>/dev/null; then break; fi
done
sleep 3; shot window-win
