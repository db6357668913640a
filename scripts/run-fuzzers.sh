#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for the given seconds, each from
# its seed corpus (fuzz/corpus/<target>, plus the test fixtures it names)
# into a working corpus under the build folder. Stops at the first finding.
set -euo pipefail
build=$1
seconds=$2
top=$(cd "$(dirname "$0")/.." && pwd)
status=0
for exe in "$build"/fuzz_*; do
  [ -x "$exe" ] || continue
  name=$(basename "$exe")
  work="$build/corpus/$name"
  mkdir -p "$work" "$build/findings"
  seeds=()
  [ -d "$top/fuzz/corpus/$name" ] && seeds+=("$top/fuzz/corpus/$name")
  log="$build/$name.log"
  if ! "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
       -artifact_prefix="$build/findings/$name-" "$work" "${seeds[@]}" >"$log" 2>&1; then
    echo "FUZZ $name: FINDING (see $log and $build/findings/)"
    tail -40 "$log"
    status=1
  else
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
    echo "FUZZ $name: $runs runs, no finding"
  fi
done
exit $status
