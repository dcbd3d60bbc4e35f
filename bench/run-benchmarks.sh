#!/usr/bin/env bash
# Runs the benchmarks of a build on a private virtual display with a window manager.
# Usage: bench/run-benchmarks.sh [BUILD_DIR] [RUNS]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
runs=${2:-40}
state=$(mktemp -d)
trap '"$top/tests/display/stop-display.sh" "$state"; rm -rf "$state"' EXIT
"$top/tests/display/start-display.sh" "$state" >/dev/null
with="$top/tests/display/with-display.sh"
"$with" "$state" "$build/bench/StatusLatencyBench" "$((runs * 2))"
"$with" "$state" "$build/bench/StartupBench" "$build/ZEL Meridan.app/Contents/MacOS/zel-meridan" "$runs"
