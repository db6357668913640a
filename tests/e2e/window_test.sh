#!/bin/sh
# The real window under a virtual X server: the program starts in a window,
# a key typed in the window passes the start-up notice, the pointer moved in
# the window highlights QUIT in the side menu, the window shows exactly the
# screen a headless run with the same input has (the pointer's square left
# out), and a click on QUIT writes the same QUIT.### and ends with status 0.
# Then the 350-line mode: stretched to 4:3, with clicks mapped back to its
# pixels; and SIGTERM in the side menu, which acts as QUIT. Then a quick
# click followed by a move, taken where the button went down; and a window
# destroyed and a display connection cut, which end the run as QUIT too.
#
#   window_test.sh PROGRAM DATA_DIR [--idle-cpu SECONDS]
#
# With --idle-cpu the program is left in the side menu for SECONDS and the
# share of one core it used meanwhile is printed (no pass/fail on it).
set -eu

if [ -z "${VX_UNDER_XVFB:-}" ]; then
  VX_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" "$@"
fi

prog=$1
data=$2
idle=0
if [ "${3:-}" = "--idle-cpu" ]; then idle=${4:-10}; fi

# Under AddressSanitizer, the window runs do not look for leaks: the system's
# X11 and D-Bus libraries keep allocations to the end that are not ours.
# (The headless reference run, which starts no SDL, still does.)
window_asan="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

work=$(mktemp -d /tmp/vx-window-XXXXXX)
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "window test: $*" >&2
  exit 1
}

# Where QUIT sits in the side menu (row 25 of 16-pixel cells) in the VGA mode.
qx=580
qy=392

# The reference: the same input given headless by a script.
mkdir "$work/ref" "$work/win"
cat >"$work/ref/ref.vxs" <<SCRIPT
key Enter
move $qx $qy
wait 20
screenshot ref.png
click
wait 5
SCRIPT
(cd "$work/ref" && "$prog" --headless --script=ref.vxs --data-dir="$data") || fail "headless reference run failed"
[ -f "$work/ref/ref.png" ] || fail "no reference screenshot"
[ -f "$work/ref/QUIT.###" ] || fail "the reference run wrote no QUIT.###"

# The window, at scale 1 so that one window pixel is one screen pixel.
(cd "$work/win" && ASAN_OPTIONS="$window_asan" exec "$prog" --scale=1 --data-dir="$data") &
pid=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^VELLUMAX$' | head -n 1) || fail "no window appeared"
[ -n "$wid" ] || fail "no window appeared"

# The pointer's 16x16 square is masked: the window draws it, a screenshot does not.
convert "$work/ref/ref.png" -type TrueColor -fill black -draw "rectangle $qx,$qy $((qx + 15)),$((qy + 15))" \
  "$work/ref-masked.png"

# Types the key until the notice has gone (a key sent before the window
# takes input is lost), moves the pointer onto QUIT, and waits, by looking,
# until the window shows the reference picture.
show_reference() {
  same=no
  tries=0
  while [ $tries -lt 150 ]; do
    tries=$((tries + 1))
    if [ $tries -le 5 ] || [ $((tries % 10)) -eq 0 ]; then
      xdotool mousemove --window "$wid" "$qx" "$qy"
    fi
    if import -window "$wid" "$work/win.png" 2>/dev/null; then
      convert "$work/win.png" -type TrueColor -fill black -draw "rectangle $qx,$qy $((qx + 15)),$((qy + 15))" \
        "$work/win-masked.png"
      differ=$(compare -metric AE "$work/ref-masked.png" "$work/win-masked.png" null: 2>&1 || true)
      if [ "$differ" = "0" ]; then
        same=yes
        break
      fi
    fi
    # Still at the notice: its key has not arrived yet.
    if [ $tries -eq 3 ] || [ $((tries % 10)) -eq 5 ]; then xdotool key --window "$wid" Return; fi
    sleep 0.2
  done
  [ $same = yes ] || {
    cp "$work/win.png" /tmp/vx-window-test-last.png 2>/dev/null || true
    fail "the window never showed the reference screen (${differ:-no} pixels differ; see /tmp/vx-window-test-last.png)"
  }
}
show_reference

# The pointer itself is drawn in the window: white inside its outline.
inside=$(convert "$work/win.png" -format "%[pixel:p{$((qx + 1)),$((qy + 3))}]" info:)
case "$inside" in
  *white* | *"255,255,255"*) ;;
  *) fail "no pointer drawn in the window at ($qx, $qy): $inside" ;;
esac

if [ "$idle" -gt 0 ]; then
  hz=$(getconf CLK_TCK)
  t0=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  sleep "$idle"
  t1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$idle" \
    'BEGIN { printf "idle in the side menu: %.2f%% of one core over %d s\n", (b - a) * 100 / hz / s, s }'
fi

xdotool mousemove --window "$wid" "$qx" "$qy" click 1
status=0
for _ in $(seq 1 150); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end after the click on QUIT"
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "exit status $status after QUIT"
[ -f "$work/win/QUIT.###" ] || fail "no QUIT.### written"
cmp -s "$work/win/QUIT.###" "$work/ref/QUIT.###" || fail "QUIT.### differs from the headless run's"

# The 350-line mode is stretched to the same 4:3 window: the highlight of
# side-menu row 13 (mode rows 168..181) appears at window rows 230..248, and
# a click at the stretched place of QUIT (mode row 343, window row 470) ends
# the run.
mkdir "$work/ega"
(cd "$work/ega" && ASAN_OPTIONS="$window_asan" exec "$prog" S:EGA --scale=1 --data-dir="$data") &
pid=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^VELLUMAX$' | head -n 1) || fail "no EGA window appeared"
top=
tries=0
while [ $tries -lt 150 ]; do
  tries=$((tries + 1))
  xdotool mousemove --window "$wid" "$qx" 240
  if import -window "$wid" "$work/ega.png" 2>/dev/null; then
    # The rows of column 600 that are yellow (the highlight's sides are
    # at columns 520 and 638, its top and bottom cross column 600).
    top=$(convert "$work/ega.png" -crop 1x480+600+0 +repage -depth 8 txt:- |
      awk -F'[,: ]+' '/#FFFF55/ { print $2; exit }')
    [ -n "$top" ] && break
  fi
  if [ $((tries % 10)) -eq 3 ]; then xdotool key --window "$wid" Return; fi
  sleep 0.2
done
[ -n "$top" ] || fail "no highlight in the EGA window"
bottom=$(convert "$work/ega.png" -crop 1x480+600+0 +repage -depth 8 txt:- | awk -F'[,: ]+' '/#FFFF55/ { r = $2 } END { print r }')
[ "$top" -ge 229 ] && [ "$top" -le 232 ] && [ "$bottom" -ge 246 ] && [ "$bottom" -le 249 ] ||
  fail "the highlight of row 13 is at window rows $top..$bottom, not about 230..248"
xdotool mousemove --window "$wid" "$qx" 470 click 1
for _ in $(seq 1 150); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
kill -0 "$pid" 2>/dev/null && fail "the EGA program did not end after the click on QUIT"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "exit status $status after QUIT in the EGA mode"
[ -f "$work/ega/QUIT.###" ] || fail "no QUIT.### written in the EGA mode"

# SIGTERM to a program waiting in the side menu acts as QUIT.
mkdir "$work/term"
(cd "$work/term" && ASAN_OPTIONS="$window_asan" exec "$prog" --scale=1 --data-dir="$data") &
pid=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^VELLUMAX$' | head -n 1) || fail "no window appeared"
show_reference
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
cmp -s "$work/term/QUIT.###" "$work/ref/QUIT.###" || fail "SIGTERM wrote no QUIT.### like the headless run's"
# A quick click followed by a move: the pressure source (picker page 2,
# first cell) is placed where the button went down, not where the pointer
# went afterwards, even when the press, its release and the move reach the
# program together. Every stage is awaited by looking at the window, which
# must show the screen a headless run of the same input shows.
mkdir "$work/quick"
cat >"$work/quick/ref.vxs" <<SCRIPT
key Enter
move 580 120
wait 20
screenshot menu.png
click
wait 20
screenshot page1.png
key 2
wait 20
screenshot page2.png
move 50 30
click
wait 20
screenshot outline.png
move 100 100
click
move 120 350
wait 20
screenshot placed.png
SCRIPT
(cd "$work/quick" && "$prog" --headless --script=ref.vxs --data-dir="$data") || fail "headless quick-click run failed"
[ -f "$work/quick/QUIT.###" ] || fail "the headless quick-click run wrote no QUIT.###"

# wait_screen PNG X Y LABEL [KEY]: waits until the window shows the headless
# screenshot PNG, the pointer's square at (X, Y) left out of both. While it
# does not, the pointer is put at (X, Y) again now and then (the start-up's
# mouse reset centres it) and KEY is typed again (a key sent before the
# window takes input is lost).
wait_screen() {
  convert "$1" -type TrueColor -fill black -draw "rectangle $2,$3 $(($2 + 15)),$(($3 + 15))" "$work/want.png"
  same=no
  tries=0
  differ=
  while [ $tries -lt 150 ]; do
    tries=$((tries + 1))
    kill -0 "$pid" 2>/dev/null || fail "$4: the program ended"
    if [ $((tries % 10)) -eq 0 ]; then xdotool mousemove --window "$wid" "$2" "$3"; fi
    if import -window "$wid" "$work/seen.png" 2>/dev/null; then
      convert "$work/seen.png" -type TrueColor -fill black -draw "rectangle $2,$3 $(($2 + 15)),$(($3 + 15))" \
        "$work/seen-masked.png"
      differ=$(compare -metric AE "$work/want.png" "$work/seen-masked.png" null: 2>&1 || true)
      if [ "$differ" = "0" ]; then
        same=yes
        break
      fi
    fi
    if [ -n "${5:-}" ] && { [ $tries -eq 3 ] || [ $((tries % 10)) -eq 5 ]; }; then
      xdotool key --window "$wid" "$5"
    fi
    sleep 0.2
  done
  [ $same = yes ] || {
    cp "$work/seen.png" /tmp/vx-window-test-last.png 2>/dev/null || true
    fail "$4: the window never showed the headless screen (${differ:-no} pixels differ; see /tmp/vx-window-test-last.png)"
  }
}

# place_quickly DIR: starts the program in DIR and places the pressure
# source with one quick click followed by a move.
place_quickly() {
  mkdir "$1"
  (cd "$1" && ASAN_OPTIONS="$window_asan" exec "$prog" --scale=1 --data-dir="$data") &
  pid=$!
  wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^VELLUMAX$' | head -n 1) || fail "no window appeared"
  xdotool mousemove --window "$wid" 580 120
  wait_screen "$work/quick/menu.png" 580 120 "pointer on COMPONENTS" Return
  xdotool click --window "$wid" 1
  wait_screen "$work/quick/page1.png" 580 120 "the first picker page"
  xdotool key --window "$wid" 2
  wait_screen "$work/quick/page2.png" 580 120 "the second picker page"
  xdotool mousemove --window "$wid" 50 30 click --window "$wid" 1
  wait_screen "$work/quick/outline.png" 50 30 "the pressure source picked"
  xdotool mousemove --window "$wid" 100 100 mousedown --window "$wid" 1 mouseup --window "$wid" 1 \
    mousemove --window "$wid" 120 350
  wait_screen "$work/quick/placed.png" 120 350 "the pressure source placed at (100, 100) by a quick click"
}

# ends_as_quit DIR WHAT: the program ends by itself with status 0, and its
# QUIT.### holds the drawing the headless run saved.
ends_as_quit() {
  for _ in $(seq 1 150); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end after $2"
  status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "exit status $status after $2"
  [ -f "$1/QUIT.###" ] || fail "no QUIT.### written after $2"
  cmp -s "$1/QUIT.###" "$work/quick/QUIT.###" || fail "the QUIT.### written after $2 differs from the headless run's"
}

place_quickly "$work/quick-term"
kill -TERM "$pid"
ends_as_quit "$work/quick-term" "SIGTERM"

# The window destroyed by another client (an X error would follow on it),
# and the program's display connection cut (as xkill or an X server that
# ends do it): either way the drawing goes to QUIT.### and the status is 0.
place_quickly "$work/quick-close"
xdotool windowclose "$wid"
ends_as_quit "$work/quick-close" "the window was destroyed"
place_quickly "$work/quick-kill"
xdotool windowkill "$wid"
ends_as_quit "$work/quick-kill" "the display connection was cut"

echo "window test passed"
