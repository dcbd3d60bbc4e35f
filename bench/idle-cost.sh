#!/usr/bin/env bash
# What the program costs while it sits idle with its window open: context switches (voluntary and
# involuntary) and CPU time over a given number of seconds, per thread and for the whole process,
# read from /proc; and, so that threads that begin and end in between count as well, the whole
# process's CPU time (which keeps what ended threads used), the threads begun and every system
# call of every thread, traced with strace for the same seconds. Starts the program on a private virtual display with a window manager and a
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
trace=$(mktemp)
tracer=""
trap 'rm -f "$before" "$after" "$trace"; [ -n "$tracer" ] && kill "$tracer" 2>/dev/null; [ -n "${state:-}" ] && cleanup' EXIT
ticks_per_second=$(getconf CLK_TCK)
# utime + stime of the whole process: what its ended threads used stays counted there.
process_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
# Every thread, present and begun later; attaching interrupts each thread's wait once, so the
# count starts a moment after.
strace -f -qq -ttt -p "$pid" -o "$trace" 2>/dev/null &
tracer=$!
sleep 1
from=$(date +%s.%N)
ticks_before=$(process_ticks "$pid")
snapshot "$pid" "$before"
sleep "$seconds"
snapshot "$pid" "$after"
ticks_after=$(process_ticks "$pid")
to=$(date +%s.%N)
kill "$tracer" 2>/dev/null
wait "$tracer" 2>/dev/null || true
tracer=""

echo "Idle cost of process $pid over ${seconds} s, threads alive at both ends (CPU in ms)"
awk -v hz="$ticks_per_second" '
    NR == FNR { name[$1] = $2; vol[$1] = $3; invol[$1] = $4; cpu[$1] = $5; next }
    ($1 in vol) {
        dv = $3 - vol[$1]; di = $4 - invol[$1]; dc = ($5 - cpu[$1]) * 1000 / hz
        printf "%-8s %-16s %10d %12d %8d\n", $1, name[$1], dv, di, dc
        tv += dv; ti += di; tc += dc
    }
    END { printf "%-25s %10d %12d %8d\n", "whole process", tv, ti, tc }
' "$before" "$after" | { printf "%-8s %-16s %10s %12s %8s\n" tid thread voluntary involuntary cpu_ms; cat; }
awk -v from="$from" -v to="$to" -v hz="$ticks_per_second" -v t0="$ticks_before" -v t1="$ticks_after" '
    # "TID SECONDS.MICROS call(...": counted within the measured seconds only.
    $2 + 0 >= from && $2 + 0 <= to && $3 !~ /^[<+-]/ {
        calls++
        if ($3 ~ /^clone3?\(/) begun++
        threads[$1] = 1
    }
    END {
        for (t in threads) active++
        printf "every thread, ended ones included: %d ms CPU, %d threads begun, %d system calls in %d threads\n",
               (t1 - t0) * 1000 / hz, begun, calls, active
    }' "$trace"
