#!/bin/bash
# The window's habits under a virtual X server without a window manager:
# the title follows changes, undo, redo and SAVE; Alt+Enter fills the
# screen with the picture centred (not cut off at the top) and gives the
# window back; a resized window draws the picture at the largest whole
# scale that fits, centred, and clicks land where the picture shows them;
# the wheel in the side menu zooms about the pointer.
#
#   window_habits.sh PROGRAM DATA_DIR
set -eu

prog=$1
data=$2

work=$(mktemp -d /tmp/vx-habits-XXXXXX)
xpid=
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  if [ -n "$xpid" ]; then kill "$xpid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "window habits: $*" >&2
  [ -f "$work/root.png" ] && cp "$work/root.png" /tmp/vx-habits-last.png 2>/dev/null || true
  exit 1
}

# A server of our own, on the first free display.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null &
xpid=$!
exec 3>&-
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

window_asan="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
mkdir "$work/run"
(cd "$work/run" && ASAN_OPTIONS="$window_asan" exec "$prog" --scale=1 --data-dir="$data") &
pid=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^VELLUMAX' | head -n 1) || fail "no window appeared"
[ -n "$wid" ] || fail "no window appeared"

# The colour of a pixel of the whole screen.
pixel() {
  import -window root "$work/root.png" 2>/dev/null || return 1
  convert "$work/root.png" -format "%[pixel:p{$1,$2}]" info:
}
is_white() { case "$1" in *white* | *"255,255,255"* | *"gray(255)"*) return 0 ;; esac; return 1; }
# True when the side menu's left edge (picture column 519) is white down
# the picture at ($1, $2), scale $3: no text of the notice draws that.
menu_at() {
  import -window root "$work/root.png" 2>/dev/null || return 1
  local y
  for y in 40 150 260 370; do
    is_white "$(convert "$work/root.png" -format "%[pixel:p{$(($1 + $3 * 519)),$(($2 + $3 * y))}]" info:)" || return 1
  done
}
# Window geometry: "X Y W H".
geometry() {
  xwininfo -id "$wid" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}
# Retries a check for up to 10 s (the program may be slow on a busy host).
eventually() {
  for _ in $(seq 1 50); do
    "$@" && return 0
    sleep 0.2
  done
  return 1
}
geometry_is() { [ "$(geometry)" = "$1" ]; }
size_is() { read -r _ _ gw gh <<<"$(geometry)"; [ "$gw $gh" = "$1" ]; }
# Waits until the title is exactly $1.
title_is() {
  for _ in $(seq 1 100); do
    [ "$(xdotool getwindowname "$wid")" = "$1" ] && return 0
    sleep 0.1
  done
  fail "the title is \"$(xdotool getwindowname "$wid")\", not \"$1\""
}
# A click at a pixel of the picture, which stands at ($ox, $oy) at scale $s.
ox=0
oy=0
s=1
click() {
  xdotool mousemove --window "$wid" $((ox + s * $1)) $((oy + s * $2))
  sleep 0.3
  xdotool click "${3:-1}"
  sleep 0.4
}

# Pass the notice: the side menu's left edge (column 519) turns white.
read -r wx wy _ _ <<<"$(geometry)"
shown=no
for _ in $(seq 1 50); do
  xdotool key --window "$wid" Return
  sleep 0.3
  if menu_at "$wx" "$wy" 1; then shown=yes; break; fi
done
[ $shown = yes ] || fail "the side menu never appeared"
title_is "VELLUMAX"

# A symbol placed: the title gets its mark; undo, redo (both keys).
click 580 120          # COMPONENTS
click 252 150          # a symbol of the first page
click 200 300          # placed
click 200 300 3        # right: done
title_is "VELLUMAX *"
xdotool key --window "$wid" ctrl+z
title_is "VELLUMAX"
xdotool key --window "$wid" ctrl+shift+z
title_is "VELLUMAX *"
xdotool key --window "$wid" ctrl+z
title_is "VELLUMAX"
xdotool key --window "$wid" ctrl+y
title_is "VELLUMAX *"

# SAVE names the drawing and takes the mark away.
click 580 24
xdotool type --window "$wid" plan
xdotool key --window "$wid" Return
title_is "VELLUMAX - PLAN.#00"

# Alt+Enter: the whole screen, the picture at scale 2 centred (rows 32..991).
xdotool key --window "$wid" alt+Return
eventually geometry_is "0 0 1280 1024" || fail "full screen is at $(geometry)"
eventually menu_at 0 32 2 || fail "the full-screen picture is not centred"
is_white "$(pixel $((2 * 519)) 31)" && fail "the full-screen picture is shifted up"
xdotool key --window "$wid" alt+Return
eventually size_is "640 480" || fail "Alt+Enter gave back a window at $(geometry)"

# Resized to 1000 x 800: scale 1, the picture at (180, 160).
xdotool windowsize "$wid" 1000 800
eventually size_is "1000 800" || fail "the window was not resized"
read -r wx wy _ _ <<<"$(geometry)"
eventually menu_at $((wx + 180)) $((wy + 160)) 1 || fail "the picture is not centred in the resized window"
ox=180
oy=160
# The wheel at pixel (200, 240) doubles the zoom about it; no change mark.
xdotool mousemove --window "$wid" $((ox + 200)) $((oy + 240))
sleep 0.3
xdotool click 4
sleep 0.5
title_is "VELLUMAX - PLAN.#00"
click 580 24
xdotool type --window "$wid" plan
xdotool key --window "$wid" Return
title_is "VELLUMAX - PLAN.#01"
view=$(sed -n 2p "$work/run/PLAN.#01" | tr -d '\r')
[ "$view" = "130.66667175293,1.5306122303009,1.83673465251923" ] || fail "the wheel gave the view $view"

# Resized to 1280 x 1000: scale 2, the picture at (0, 20); QUIT is clicked
# where the picture shows it.
xdotool windowmove "$wid" 0 0
xdotool windowsize "$wid" 1280 1000
eventually geometry_is "0 0 1280 1000" || fail "the window was not resized to 1280 x 1000"
eventually menu_at 0 20 2 || fail "the picture is not at scale 2 in the resized window"
ox=0
oy=20
s=2
click 580 392
status=0
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the click on QUIT in the resized window did not end the run"
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "exit status $status after QUIT"
[ -f "$work/run/QUIT.###" ] || fail "no QUIT.### written"
[ -f "$work/run/AUTOSAVE.###" ] && fail "QUIT left AUTOSAVE.### behind"
echo "window habits: title, undo keys, Alt+Enter, resize and wheel as expected"
