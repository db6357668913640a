#!/usr/bin/env bash
# The top-level Makefile: `make -jN` hands N to the inner build, and a
# configure that fails leaves nothing behind that stops the next one.
# Usage: make_test.sh SOURCE_DIR
set -euo pipefail
src=$1
# Run as a make of its own, not as part of the make that runs the tests
# (whose flags and variables would pass down).
unset MAKEFLAGS MFLAGS MAKELEVEL MAKEOVERRIDES
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

for n in 1 3 7; do
  make -s -C "$src" -n -j"$n" build BUILD="$tmp/b" | grep -q -- "--build $tmp/b -j $n\$" || fail "make -j$n does not build with -j $n"
done
make -s -C "$src" -n build BUILD="$tmp/b" JOBS=2 | grep -q -- "--build $tmp/b -j 2\$" || fail "JOBS=2 is not taken"

# A compiler that fails its check stops the configure after the cache was
# written: the cache must go with it.
if make -s -C "$src" "$tmp/b/Makefile" BUILD="$tmp/b" CMAKE_FLAGS="-DCMAKE_CXX_COMPILER=/bin/false" >"$tmp/log" 2>&1; then
  fail "a configure with a broken compiler succeeded"
fi
[ ! -e "$tmp/b/CMakeCache.txt" ] || fail "the failed configure left CMakeCache.txt"
[ ! -e "$tmp/b/Makefile" ] || fail "the failed configure left a Makefile"
make -s -C "$src" "$tmp/b/Makefile" BUILD="$tmp/b" >"$tmp/log" 2>&1 || { cat "$tmp/log"; fail "the configure after a failed one did not run"; }
[ -e "$tmp/b/Makefile" ] || fail "no Makefile after the second configure"
echo "ok"
