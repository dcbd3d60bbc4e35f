#!/usr/bin/env bash
# Benchmarks of a build as a user sees them, on a private virtual display with a window manager:
# start-up (exec to the window's first pixels on screen) and peak memory of the shipped program
# against two bare toolkit programs (an empty window; the same controls built plainly), and an
# instrument change to the window's pixels changing, through the simulator and through a mocked
# USB device. Prints one table. Figures vary on a shared machine: compare the ratios.
# Usage: bench/run-benchmarks.sh [BUILD_DIR] [RUNS] [CHANGES] [IDLE_SECONDS]
#   RUNS start-ups per program (default 40), CHANGES instrument changes (default 100),
#   IDLE_SECONDS for bench/idle-cost.sh where it exists (default 10; 0 skips it).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
runs=${2:-40}
changes=${3:-100}
idle=${4:-10}
probe=$build/bench/ScreenProbe
exe="$build/ZEL Meridan.app/Contents/MacOS/zel-meridan"
header=$top/resources/images/profiler_header.png

state=$(mktemp -d)
trap '"$top/tests/display/stop-display.sh" "$state"; rm -rf "$state"' EXIT
"$top/tests/display/start-display.sh" "$state" >/dev/null
with="$top/tests/display/with-display.sh"
figures=$state/figures
: >"$figures"

# The empty window and the content need only a lit window; the content and the program need
# the header picture's colours on screen before they count as shown.
"$with" "$state" "$probe" startup "$runs" \
    "empty|1|$build/bench/BareEmpty" \
    "content|16|$build/bench/BareContent|$header" \
    "content-png|16|$build/bench/BareContent|$header|png-check" \
    "program|16|$exe" >>"$figures"
"$with" "$state" "$probe" latency sim "$changes" "$build/meridan-sim" "$exe" >>"$figures"
"$with" "$state" "$probe" latency usb "$changes" "$exe" >>"$figures" ||
    echo "latency usb: not measured (ScreenProbe without umockdev, or the program missed it)" >&2

awk '
    $1 == "startup" { n[$2] = $3; med[$2] = $4; p90[$2] = $5; p99[$2] = $6; rss[$2] = $7 }
    $1 == "latency" && $3 > 0 { lat[$2] = sprintf("%-34s %8.2f %8.2f %8.2f   n=%d missed=%d",
                                        "change -> pixels, " $2 " (ms)", $4, $5, $6, $3, $7) }
    function ratio(a, b) { return b > 0 ? sprintf("%.2f", a / b) : "-" }
    END {
        printf "%-34s %8s %8s %8s %10s\n", "start -> first pixels (ms)", "median", "p90", "p99", "peak RSS"
        split("empty content content-png program", order, " ")
        for (i = 1; i <= 4; i++) {
            k = order[i]
            if (k in med)
                printf "  %-32s %8.1f %8.1f %8.1f %7.1f MB   n=%d\n", k, med[k], p90[k], p99[k], rss[k] / 1024, n[k]
        }
        printf "%-34s %8s %8s %8s %10s\n", "ratios, program to", "median", "p90", "p99", "peak RSS"
        split("content content-png empty", bases, " ")
        for (i = 1; i <= 3; i++) {
            b = bases[i]
            if ((b in med) && ("program" in med))
                printf "  %-32s %8s %8s %8s %10s\n", b, ratio(med["program"], med[b]),
                       ratio(p90["program"], p90[b]), ratio(p99["program"], p99[b]),
                       ratio(rss["program"], rss[b])
        }
        printf "%-34s %8s %8s %8s\n", "instrument change", "median", "p90", "p99"
        for (k in lat) print lat[k]
    }' "$figures"

if [ -x "$top/bench/idle-cost.sh" ] && [ "$idle" -gt 0 ]; then
    echo "idle cost over ${idle} s (bench/idle-cost.sh):"
    "$top/bench/idle-cost.sh" "$idle" "$exe"
fi
