#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build (or only those named after the
# seconds) for the given seconds each, from its seed corpus
# (fuzz/corpus/<target>, plus the built data files that fuzz/<target>.seeds
# names, one a line, taken from $VX_DATA_DIR or build/data) into a working
# corpus under the build folder. Extra libFuzzer flags for a target go in
# fuzz/<target>.options (one line). Prints "FUZZ name: N runs" per target;
# a finding fails the run and leaves the input in BUILD/findings/.
# FUZZ_FORK=N (N > 1) runs each target in N worker processes at once
# (libFuzzer's fork mode); the runs counted are those of all workers.
set -euo pipefail
build=$1
seconds=$2
shift 2
only=("$@")
top=$(cd "$(dirname "$0")/.." && pwd)
data=${VX_DATA_DIR:-$top/build/data}
# The targets that draw read the support data (library, font) from there too.
export VX_DATA_DIR=$data
status=0
for exe in "$build"/fuzz_*; do
  [ -x "$exe" ] && [ -f "$exe" ] || continue
  name=$(basename "$exe")
  case $name in *.log) continue ;; esac
  if [ ${#only[@]} -gt 0 ] && [[ ! " ${only[*]} " == *" $name "* ]]; then continue; fi
  work="$build/corpus/$name"
  mkdir -p "$work" "$build/findings"
  seeds=()
  [ -d "$top/fuzz/corpus/$name" ] && seeds+=("$top/fuzz/corpus/$name")
  if [ -f "$top/fuzz/$name.seeds" ]; then
    while read -r f; do
      [ -n "$f" ] && [ -f "$data/$f" ] && cp -f "$data/$f" "$work/seed-$f"
    done <"$top/fuzz/$name.seeds"
  fi
  extra=()
  [ -f "$top/fuzz/$name.options" ] && read -r -a extra <"$top/fuzz/$name.options"
  fork=${FUZZ_FORK:-1}
  [ "$fork" -gt 1 ] 2>/dev/null && extra+=("-fork=$fork") || fork=1
  log="$build/$name.log"
  if ! "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
       "${extra[@]}" -artifact_prefix="$build/findings/$name-" "$work" "${seeds[@]}" >"$log" 2>&1; then
    echo "FUZZ $name: FINDING (see $log and $build/findings/)"
    tail -40 "$log"
    status=1
  else
    if [ "$fork" -gt 1 ]; then
      # The workers' status lines: "#<runs of all workers>: cov: ...".
      runs=$(grep -o '^#[0-9]*:' "$log" | tail -n 1 | tr -d '#:')
      [ -n "$runs" ] || runs='?'
    else
      runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
    fi
    echo "FUZZ $name: $runs runs, no finding"
  fi
done
exit $status
