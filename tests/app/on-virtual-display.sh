#!/usr/bin/env bash
# Runs a command on a virtual X display and in a D-Bus session of its own. The X
# server picks a free display number itself (-displayfd), so runs in parallel
# never take the same one. VIRTUAL_SCREEN sets the size (default 1280x1024x24).
set -euo pipefail
display_file=$(mktemp)
server_log=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${VIRTUAL_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$display_file" 2>"$server_log" &
server=$!
trap 'kill "$server" 2>/dev/null; rm -f "$display_file" "$server_log"' EXIT
fail() {
  echo "$1; the X server said:" >&2
  cat "$server_log" >&2
  exit 1
}
for _ in $(seq 200); do
  [ -s "$display_file" ] && break
  kill -0 "$server" 2>/dev/null || fail "Xvfb did not start"
  sleep 0.1
done
[ -s "$display_file" ] || fail "Xvfb chose no display"
export DISPLAY=:$(head -n 1 "$display_file")
# Wait until the display answers.
for _ in $(seq 300); do
  xdotool getdisplaygeometry >/dev/null 2>&1 && break
  kill -0 "$server" 2>/dev/null || fail "Xvfb on $DISPLAY ended"
  sleep 0.1
done
xdotool getdisplaygeometry >/dev/null 2>&1 || fail "Xvfb on $DISPLAY does not answer"
status=0
dbus-run-session -- "$@" || status=$?
kill -0 "$server" 2>/dev/null || fail "Xvfb on $DISPLAY ended during the run"
exit "$status"
