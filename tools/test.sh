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

# A display is free when neither its socket nor its lock file exists; Xvfb
# itself refuses a display another server took in the meantime, so a failed
# start moves on to the next number.
start_xvfb() {
  local n
  for n in $(seq 90 250); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
      [ -e "/tmp/.X11-unix/X$n" ] && { export DISPLAY=":$n"; return 0; }
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  done
  return 1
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
