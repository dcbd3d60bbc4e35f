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

# The targets write and sync files on every input: in memory that costs a fraction of what it does
# on a disk. Their own scratch folders, left behind by a crash, go with this one.
memory=/dev/shm
[ -d "$memory" ] && [ -w "$memory" ] || memory=${TMPDIR:-/tmp}
scratch=$(mktemp -d -p "$memory")
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/tmp"
export TMPDIR=$scratch/tmp
status=0
printf '%-20s %12s %10s %s\n' target executions per_second result
while IFS=$'\t' read -r name binary seeds; do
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
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
    printf '%-20s %12s %10s %s\n' "$name" "${runs:-0}" "${rate:-0}" "$result"
done <"$list"
exit $status
