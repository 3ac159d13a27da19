#!/usr/bin/env bash
# Runs a command on a virtual X display and in a D-Bus session of its own. The X
# server picks a free display number itself (-displayfd), so runs in parallel
# never take the same one. VIRTUAL_SCREEN sets the size (default 1280x1024x24).
set -euo pipefail
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${VIRTUAL_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$display_file" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; rm -f "$display_file"' EXIT
for _ in $(seq 200); do
  [ -s "$display_file" ] && break
  kill -0 "$server" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
[ -s "$display_file" ] || { echo "Xvfb chose no display" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$display_file")
# Wait until the display answers.
for _ in $(seq 100); do
  xdotool getdisplaygeometry >/dev/null 2>&1 && break
  kill -0 "$server" 2>/dev/null || { echo "Xvfb on $DISPLAY ended" >&2; exit 1; }
  sleep 0.1
done
dbus-run-session -- "$@"
