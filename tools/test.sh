#!/usr/bin/env bash
# Sets up, builds and runs every test (the debug build). Window tests always
# run under a virtual X server on a free display of their own, never on the
# screen of whoever runs this.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh debug

xvfb_pid=""
cleanup() { if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi; }
trap cleanup EXIT

# The server picks a free display itself (-displayfd) and writes its number
# once it accepts clients, so no display in use is ever taken.
start_xvfb() {
  local fifo n
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  xvfb_pid=$!
  n=$(timeout 10 head -n 1 "$fifo" || true)
  rm -f "$fifo"
  if [ -z "$n" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
    return 1
  fi
  export DISPLAY=":$n"
}

unset WAYLAND_DISPLAY
if command -v Xvfb >/dev/null && start_xvfb; then
  echo "window tests on the virtual display $DISPLAY"
else
  unset DISPLAY
  echo "no virtual X server could start; window tests are skipped"
fi

export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
ctest --preset debug
