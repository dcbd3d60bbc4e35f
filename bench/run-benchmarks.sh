#!/usr/bin/env bash
# Benchmarks of a build as a user sees them, on a private virtual display with a window manager,
# every program timed from outside to its pixels on screen (docs/BENCHMARKS.md has the method):
#   - start-up (exec to the window's first pixels) and peak memory of the shipped program against
#     bare toolkit programs: an empty window, the same controls built plainly, with the check
#     mark from the theme's PNG, and with the program's libraries beyond the toolkit linked in;
#   - the same start with 1, 1000 and 5000 mocked USB devices present (umockdev), beside the
#     plain program under the same mock, and when the window first shows the instrument there;
#   - the first GTK client on a fresh display against a warm start on the same display;
#   - a second start (bringing the first window forward) against a single-instance GTK peer;
#   - the agent's path: a plug-in to the first pixels of the window the agent starts;
#   - an instrument change to the window's pixels, through the simulator and a mocked USB device,
#     beside the floor (a plain GTK label changed by an exec'd kill), on 13 and on 2 cores
#     (taskset), with CPU and configure events per change;
#   - idle cost over IDLE_SECONDS, every thread counted, also those that begin and end.
# Prints one table. Ratios are quantiles of per-round ratios of interleaved rounds: on a shared
# machine they hold where absolute times drift.
# Usage: bench/run-benchmarks.sh [BUILD_DIR] [RUNS] [CHANGES] [IDLE_SECONDS] [FRESH_DISPLAYS]
#   RUNS start-ups per program (default 40; the USB, second-start and agent rounds take half),
#   CHANGES instrument changes (default 100), IDLE_SECONDS for bench/idle-cost.sh (default 60;
#   0 skips it), FRESH_DISPLAYS fresh X servers per program (default 10).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
runs=${2:-40}
changes=${3:-100}
idle=${4:-60}
fresh=${5:-10}
half=$(((runs + 1) / 2))
probe=$build/bench/ScreenProbe
macos="$build/ZEL Meridan.app/Contents/MacOS"
exe="$macos/zel-meridan"
header=$top/resources/images/profiler_header.png

state=$(mktemp -d)
trap '"$top/tests/display/stop-display.sh" "$state"; rm -rf "$state"' EXIT
"$top/tests/display/start-display.sh" "$state" >/dev/null
with="$top/tests/display/with-display.sh"
figures=$state/figures
: >"$figures"

# The empty window needs only a lit window; the others the header picture's colours on screen
# before they count as shown.
"$with" "$state" "$probe" startup "$runs" \
    "empty|1|$build/bench/BareEmpty" \
    "content|16|$build/bench/BareContent|$header" \
    "content-png|16|$build/bench/BareContent|$header|png-check" \
    "content-libs|16|$build/bench/BareContentLinked|$header|png-check" \
    "program|16|$exe" >>"$figures"
"$with" "$state" env ZEL_BENCH_HEADER="$header" "$probe" startup-usb "$half" 1,1000,5000 \
    "$exe" "$build/bench/BareContent" >>"$figures" ||
    echo "start with mocked USB devices: not measured (ScreenProbe without umockdev?)" >&2
"$with" "$state" "$probe" status-usb "$half" 1,1000,5000 "$exe" 700 >>"$figures" ||
    echo "status at start with mocked USB devices: not measured" >&2
"$with" "$state" "$probe" second "$half" \
    "gtk-peer|1|$build/bench/GtkSingleInstance" "program|16|$exe" >>"$figures"
"$with" "$state" "$probe" agent "$half" "$build/meridan-sim" "$macos/zel-meridan-agent" \
    "$exe" >>"$figures"
# Every process of a round on the same cores: 13 of the machine's, then 2.
floor=$build/bench/FloorLabel
for cores in 0-12 0,1; do
    "$with" "$state" taskset -c "$cores" "$probe" floor sim "$changes" "$floor" \
        "$build/meridan-sim" "$exe" | sed "s/^floor sim/floor sim@$cores/" >>"$figures"
    "$with" "$state" taskset -c "$cores" "$probe" floor usb "$changes" "$floor" "$exe" |
        sed "s/^floor usb/floor usb@$cores/" >>"$figures" ||
        echo "change with a mocked USB instrument: not measured (ScreenProbe without umockdev?)" >&2
done

# A fresh X server for every first start, the programs taking turns.
for _ in $(seq 1 "$fresh"); do
    for entry in "program|16|$exe" "content|16|$build/bench/BareContent|$header"; do
        display=$state/fresh
        "$top/tests/display/start-display.sh" "$display" >/dev/null
        "$with" "$display" "$probe" fresh "$entry" >>"$figures" || true
        "$top/tests/display/stop-display.sh" "$display"
    done
done

# The raw figures stay beside the build, for a second look.
cp "$figures" "$build/bench/figures.txt"
awk '
    function ratio(a, b) { return b > 0 ? sprintf("%.2f", a / b) : "-" }
    # Quantile q of the n values in v[1..n] (sorted here), interpolated.
    function quantile(v, n, q,    i, j, t, at, lo) {
        for (i = 2; i <= n; i++) { t = v[i]; for (j = i - 1; j >= 1 && v[j] > t; j--) v[j + 1] = v[j]; v[j + 1] = t }
        if (n == 0) return 0
        at = q * (n - 1) + 1; lo = int(at)
        return lo >= n ? v[n] : v[lo] + (at - lo) * (v[lo + 1] - v[lo])
    }
    function row(what, k) {
        printf "  %-32s %8.1f %8.1f %8.1f %7.1f MB   n=%d\n", what, med[k], p90[k], p99[k], rss[k] / 1024, n[k]
    }
    function ratiorow(what, key) {
        if (key in rmed)
            printf "  %-32s %8.2f %8.2f %8.2f %10.2f   n=%d\n", what, rmed[key], rp90[key], rp99[key], rrss[key], rn[key]
    }
    $1 == "startup" || $1 == "second" || $1 == "agent" {
        k = $1 "/" $2; n[k] = $3; med[k] = $4; p90[k] = $5; p99[k] = $6; rss[k] = $7
        last = $1
    }
    $1 == "ratio" {
        key = last "/" $2 "/" $3; rn[key] = $4; rmed[key] = $5; rp90[key] = $6; rp99[key] = $7; rrss[key] = $8
    }
    $1 == "floor" && $3 > 0 {
        split($2, w, "@"); on = w[2] == "0,1" ? "2 cores" : "13 cores"
        flo[$2] = sprintf("  %-20s %7.2f %7.2f %7.2f %7.2f %6.2f %6.2f %6.2f %6.2f %6.2f %6.2f  n=%d missed=%d",
                          w[1] ", " on, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $3, $14)
    }
    $1 == "status" {
        st[$2] = sprintf("  %-20s %8.1f %8.1f %8.1f %8.1f %7.2f %7.2f   %d of %d, never %d",
                         $2 " devices", $4, $5, $6, $7, $8, $9, $10, $3, $11)
    }
    $1 == "fresh" {
        f = ++fn[$2]; ffirst[$2, f] = $3; frss[$2, f] = $4; fwarm[$2, f] = $5; fwrss[$2, f] = $6
    }
    END {
        printf "%-34s %8s %8s %8s %10s\n", "start -> first pixels (ms)", "median", "p90", "p99", "peak RSS"
        split("empty content content-png content-libs program", order, " ")
        for (i = 1; i <= 5; i++) if (("startup/" order[i]) in med) row(order[i], "startup/" order[i])
        printf "%-34s %8s %8s %8s %10s\n", "per-round ratios", "median", "p90", "p99", "RSS"
        ratiorow("program / content", "startup/program/content")
        ratiorow("program / content-png", "startup/program/content-png")
        ratiorow("program / content-libs", "startup/program/content-libs")
        ratiorow("program / empty", "startup/program/empty")
        ratiorow("content-libs / content-png", "startup/content-libs/content-png")

        printf "%-34s %8s %8s %8s %10s\n", "start with mocked USB devices", "median", "p90", "p99", "peak RSS"
        split("1 1000 5000", counts, " ")
        for (i = 1; i <= 3; i++) {
            if (("startup/usb-" counts[i]) in med) row("program, " counts[i] " devices", "startup/usb-" counts[i])
            if (("startup/base-" counts[i]) in med) row("content, " counts[i] " devices", "startup/base-" counts[i])
        }
        ratiorow("program 1000 / program 1", "startup/usb-1000/usb-1")
        ratiorow("program 5000 / program 1", "startup/usb-5000/usb-1")
        ratiorow("program 1000 / content 1000", "startup/usb-1000/base-1000")
        ratiorow("program 5000 / content 5000", "startup/usb-5000/base-5000")
        printf "%-22s %8s %8s %8s %8s %7s %7s   %s\n", "right status at start", "first", "p90", "right", "p90", "right/1", "p90", "right in the first frame"
        for (i = 1; i <= 3; i++) if (counts[i] in st) print st[counts[i]]

        printf "%-34s %8s %8s %8s %10s\n", "first start on a fresh display", "median", "p90", "p99", "RSS"
        for (p in fn) {
            m = fn[p]
            for (i = 1; i <= m; i++) { a[i] = ffirst[p, i]; b[i] = fwarm[p, i]; c[i] = ffirst[p, i] / fwarm[p, i]; d[i] = (frss[p, i] - fwrss[p, i]) / 1024 }
            fm = quantile(a, m, 0.5); wm = quantile(b, m, 0.5)
            printf "  %-32s %8.1f ms fresh, %.1f ms warm   n=%d\n", p, fm, wm, m
            cm = quantile(c, m, 0.5); c9 = quantile(c, m, 0.9); c99 = quantile(c, m, 0.99); dm = quantile(d, m, 0.5)
            printf "  %-32s %8.2f %8.2f %8.2f %+8.1f MB\n", p " fresh / warm", cm, c9, c99, dm
        }

        printf "%-34s %8s %8s %8s %10s\n", "second start (exec -> end, ms)", "median", "p90", "p99", "peak RSS"
        if ("second/program" in med) row("program", "second/program")
        if ("second/gtk-peer" in med) row("GTK single-instance peer", "second/gtk-peer")
        ratiorow("program / GTK peer", "second/program/gtk-peer")

        printf "%-34s %8s %8s %8s %10s\n", "plug-in -> agent window (ms)", "median", "p90", "p99", "peak RSS"
        if ("agent/agent" in med) row("through the agent", "agent/agent")
        if ("agent/exec" in med) row("started by exec, same rounds", "agent/exec")
        ratiorow("agent / exec", "agent/agent/exec")

        printf "%-22s %7s %7s %7s %7s %6s %6s %6s %6s %6s %6s\n", "change -> pixels (ms)", "prog", "p90", "floor", "p90", "ratio", "p90", "cpu ms", "floor", "confs", "floor"
        split("sim@0-12 usb@0-12 sim@0,1 usb@0,1", kinds, " ")
        for (i = 1; i <= 4; i++) if (kinds[i] in flo) print flo[kinds[i]]
    }' "$figures"

if [ "$idle" -gt 0 ]; then
    echo "idle cost over ${idle} s (bench/idle-cost.sh):"
    "$top/bench/idle-cost.sh" "$idle" "$exe"
fi
