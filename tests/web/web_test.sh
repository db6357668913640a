#!/usr/bin/env bash
# Builds the web page from a native build's data into BUILD/web and runs
# its chromium test against that build's program (web_test.js).
#   web_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1
bin=$2
out=$bin/web
# Debian's emcc finds its node modules only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs
if ! emcmake cmake -S "$src/web" -B "$out" -DCMAKE_BUILD_TYPE=Release -DVX_NATIVE_BUILD="$bin" >"$bin/web-configure.log" 2>&1; then
  cat "$bin/web-configure.log"
  exit 1
fi
cmake --build "$out" -j 4 >"$bin/web-build.log" 2>&1 || { tail -40 "$bin/web-build.log"; exit 1; }
# The test's node modules in the build folder.
bash "$src/tests/web/node_modules.sh" "$bin/web-test"
export NODE_PATH="$bin/web-test/node_modules:$NODE_PATH"
exec node "$src/tests/web/web_test.js" "$out" "$bin"
