#!/usr/bin/env bash
# What the program costs while it sits idle with its window open: context switches (voluntary and
# involuntary) and CPU time over a given number of seconds, per thread and for the whole process,
# read from /proc. Starts the program on a private virtual display with a window manager and a
# private runtime folder (the simulated instrument disconnected), or measures a running process.
# Usage: bench/idle-cost.sh [SECONDS] [PROGRAM]      (default 60 s, the build's program)
#        bench/idle-cost.sh -p PID [SECONDS]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
pid=""
if [ "${1:-}" = -p ]; then
    pid=$2
    shift 2
fi
seconds=${1:-60}
program=${2:-$top/build/ZEL Meridan.app/Contents/MacOS/zel-meridan}

# snapshot PID FILE: one line per thread: tid name voluntary involuntary cpu-ticks.
snapshot()
{
    local task name voluntary involuntary ticks
    for task in /proc/"$1"/task/*; do
        name=$(cat "$task/comm" 2>/dev/null | tr ' ' '_') || continue
        voluntary=$(sed -n 's/^voluntary_ctxt_switches:[[:space:]]*//p' "$task/status" 2>/dev/null)
        involuntary=$(sed -n 's/^nonvoluntary_ctxt_switches:[[:space:]]*//p' "$task/status" 2>/dev/null)
        # utime and stime: fields 14 and 15, counted after the name in parentheses.
        ticks=$(sed 's/.*) //' "$task/stat" 2>/dev/null | awk '{ print $12 + $13 }')
        [ -n "$voluntary" ] && [ -n "$ticks" ] &&
            echo "${task##*/} $name $voluntary $involuntary $ticks"
    done >"$2"
}

if [ -z "$pid" ]; then
    state=$(mktemp -d)
    cleanup()
    {
        # The program ends by the signal, which is no failure of ours (set -e).
        [ -n "$pid" ] && kill "$pid" 2>/dev/null && { wait "$pid" 2>/dev/null || true; }
        "$top/tests/display/stop-display.sh" "$state"
        rm -rf "$state"
    }
    trap cleanup EXIT
    "$top/tests/display/start-display.sh" "$state" >/dev/null
    mkdir -m 700 "$state/runtime"
    mapfile -t display_env < <("$top/tests/display/display-env.sh" "$state")
    export "${display_env[@]}"
    XDG_RUNTIME_DIR="$state/runtime" GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
        "$program" >"$state/program.log" 2>&1 &
    pid=$!
    for _ in $(seq 1 100); do
        xdotool search --onlyvisible --pid "$pid" --name '^ZEL Meridan$' >/dev/null 2>&1 && break
        sleep 0.1
    done
    # Past the start-up's own work.
    sleep 3
fi
[ -d "/proc/$pid" ] || { echo "no process $pid" >&2; exit 1; }

before=$(mktemp)
after=$(mktemp)
trap 'rm -f "$before" "$after"; [ -n "${state:-}" ] && cleanup' EXIT
ticks_per_second=$(getconf CLK_TCK)
snapshot "$pid" "$before"
sleep "$seconds"
snapshot "$pid" "$after"

echo "Idle cost of process $pid over ${seconds} s (CPU in ms; threads that ended or began in between are left out)"
awk -v hz="$ticks_per_second" '
    NR == FNR { name[$1] = $2; vol[$1] = $3; invol[$1] = $4; cpu[$1] = $5; next }
    ($1 in vol) {
        dv = $3 - vol[$1]; di = $4 - invol[$1]; dc = ($5 - cpu[$1]) * 1000 / hz
        printf "%-8s %-16s %10d %12d %8d\n", $1, name[$1], dv, di, dc
        tv += dv; ti += di; tc += dc
    }
    END { printf "%-25s %10d %12d %8d\n", "whole process", tv, ti, tc }
' "$before" "$after" | { printf "%-8s %-16s %10s %12s %8s\n" tid thread voluntary involuntary cpu_ms; cat; }
