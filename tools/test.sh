#!/usr/bin/env bash
# Sets up, builds and runs every test (the debug build; window tests run under
# a virtual X server).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh debug

xvfb_pid=""
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  display=":$(( 90 + RANDOM % 100 ))"
  Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY="$display"
  sleep 1
fi
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT

export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
ctest --preset debug
