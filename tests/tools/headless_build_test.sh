#!/usr/bin/env bash
# The build configured with VX_WINDOW=OFF: the program links neither SDL2
# nor X11, says so when asked for a window, and runs a script headless.
# Usage: headless_build_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
prog=$build/vellumax
fail() { echo "FAIL: $*"; exit 1; }
# Its own needs (cairo, a library it links, may bring X11 along itself).
if readelf -d "$prog" | grep NEEDED | grep -qiE 'libSDL2|libX11'; then fail "the headless program links the window system"; fi
if ldd "$prog" | grep -qi 'libSDL2'; then fail "the headless program loads SDL2"; fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
set +e
"$prog" >"$tmp/out" 2>&1
status=$?
set -e
[ "$status" -eq 2 ] || fail "asked for a window, the program ended with $status"
grep -q "no window" "$tmp/out" || fail "no word of the missing window: $(cat "$tmp/out")"
# Past the notice (a key) into the main loop; the end of the script ends the
# run as a closed window does, with "QUIT.###".
printf 'wait 200\nkey Enter\nwait 200\n' >"$tmp/run.scr"
"$prog" --headless --script="$tmp/run.scr" >"$tmp/out" 2>&1 || fail "the headless run failed: $(cat "$tmp/out")"
[ -e "$tmp/QUIT.###" ] || fail "the headless run left no QUIT.###"
echo ok
