#!/bin/bash
# The pneumatic example drawn in the real window under a private virtual X
# server: a double-acting cylinder driven by a 5/2 valve from the picker
# pages, main lines and a dashed pilot line, a junction spliced into the
# supply line, a gauge wired to it and deleted again, a text, the valve
# moved with its wires, its part information, FLIP, COLOR, ROTATE, SCALE,
# F7 to F9, ZOOM SCALE and ZOOM ALL, SAVE, the DXF export, PRINT into a
# file, and the window closed. Every screen is checked
# against a headless run of the same actions, then the files
# (window_pneumatic.py does the work).
#
#   window_pneumatic.sh PROGRAM DATA_DIR
#
# Needs Xvfb, xdotool and python3 (scripts/install-deps.sh installs them).
# The server picks a free display itself; it is stopped whatever happens.
set -u

prog=$1
data=$2
here=$(cd "$(dirname "$0")" && pwd)

for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || { echo "window pneumatic test: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d /tmp/vx-window-pneumatic-XXXXXX)
xvfb=
cleanup() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
  fi
  if [ "${status:-1}" -eq 0 ] && [ -z "${VX_KEEP:-}" ]; then
    rm -rf "$work"
  else
    echo "window pneumatic test: files kept in $work" >&2
  fi
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# -displayfd: the server chooses an unused display and writes its number.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
display=
for _ in $(seq 1 300); do
  display=$(tr -dc '0-9' <"$work/display")
  [ -n "$display" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$display" ]; then
  echo "window pneumatic test: Xvfb did not start: $(cat "$work/xvfb.log")" >&2
  status=1
  exit 1
fi

DISPLAY=:$display timeout -k 10 270 python3 "$here/window_pneumatic.py" "$prog" "$data" "$work"
status=$?
[ $status -eq 124 ] && echo "window pneumatic test: timed out" >&2
exit $status
