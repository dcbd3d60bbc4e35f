#!/usr/bin/env bash
# tests/fuzz/run.sh SECONDS [BUILD_DIR]
# Fuzzes every target for SECONDS each, starting from a copy of its seed corpus (the committed
# seeds stay as they are), and prints the executions per target. BUILD_DIR is a build configured
# with -DZEL_FUZZ=ON (default: build-fuzz at the top of the source tree). Crashing inputs are
# kept in BUILD_DIR/fuzz-artifacts/<target>/; the exit status is non-zero when any target failed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
seconds=${1:?usage: run.sh SECONDS [BUILD_DIR]}
build=${2:-$here/../../build-fuzz}
build=$(cd "$build" && pwd)
list=$build/tests/fuzz/targets.txt
[ -f "$list" ] || { echo "no fuzz targets in $build (configure it with -DZEL_FUZZ=ON)" >&2; exit 2; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The targets' own scratch folders, left behind by a crash, go with it.
mkdir "$scratch/tmp"
export TMPDIR=$scratch/tmp
status=0
printf '%-20s %12s %10s %s\n' target executions per_second result
while read -r name binary seeds; do
    corpus=$scratch/$name
    artifacts=$build/fuzz-artifacts/$name
    mkdir -p "$corpus" "$artifacts"
    cp -r "$seeds"/. "$corpus"/
    log=$scratch/$name.log
    result=ok
    if ! "$binary" -max_total_time="$seconds" -print_final_stats=1 -timeout=30 \
        -artifact_prefix="$artifacts/" "$corpus" >"$log" 2>&1; then
        result="FAILED (log: $artifacts/log.txt)"
        cp "$log" "$artifacts/log.txt"
        status=1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    time=$(sed -n 's/^stat::.*//; s/.*Done \([0-9]*\) runs in \([0-9]*\) second.*/\2/p' "$log" |
        tail -n 1)
    [ -n "$time" ] && [ "$time" -gt 0 ] || time=$seconds
    runs=${runs:-0}
    printf '%-20s %12s %10s %s\n' "$name" "$runs" "$((runs / time))" "$result"
done <"$list"
exit $status
