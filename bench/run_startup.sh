#!/usr/bin/env bash
# Runs the start-up benchmark under a virtual display with an unlocked keyring holding a key.
set -euo pipefail
build="${1:-$(dirname "$0")/../build}"
export HOME="$(mktemp -d)" XDG_RUNTIME_DIR="$(mktemp -d)"
chmod 700 "$XDG_RUNTIME_DIR"
if [ -z "${DISPLAY:-}" ]; then
  Xvfb :77 -screen 0 1280x1024x24 >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $xvfb; wait $xvfb' EXIT
  export DISPLAY=:77
  sleep 1
fi
# Not exec: the trap above must still stop the display afterwards.
dbus-run-session -- bash -c '
  echo -n bench | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  exec "$0/bench/bench_startup"' "$build"
