#!/usr/bin/env bash
# Times plug-in or unplug to the window in front, RUNS times, each with the window minimised and
# another program clicked and typed into just before, as a user would have it. MODE busy: the
# plug-in comes while the user types on, and the window must come forward without the focus;
# idle: the user then leaves keyboard and mouse alone until the program counts them idle, and the
# window must come forward active. Prints "median p90 max missed" in milliseconds. Runs under
# with-display.sh, like the end-to-end tests.
# Usage: measure.sh RUNS [busy|idle [TIMES_FILE]]   TIMES_FILE: each time is added to it, one a line.
# Environment: as for the end-to-end tests, and ZEL_FORWARD_PROBE.
source "$ZEL_SOURCE_DIR/tests/e2e/lib.sh"

: "${ZEL_FORWARD_PROBE:?the forward-probe command}"
runs=${1:-20}
mode=${2:-busy}
all_times=${3:-/dev/null}
probe=("$ZEL_FORWARD_PROBE")
[ "$mode" = busy ] && probe+=(--without-focus)

sim disconnect
start_program
wait_for_window
open_text_window "Other program"
times="$work/times"
: >"$times"
missed=0
for run in $(seq 1 "$runs"); do
    # As a user, who looks at the window before putting it away.
    sleep 0.5
    # A manager busy with the window's last change may drop a request to minimise: once more.
    for _ in 1 2; do
        xdotool windowminimize "$app_window"
        within 2 is_iconic "$app_window" && break
    done
    is_iconic "$app_window" || fail "the window did not minimise"
    click_into_other_window
    xdotool type --delay 20 "x"
    [ "$mode" = idle ] && let_user_idle
    [ $((run % 2)) -eq 1 ] && change=(connect "$run") || change=(disconnect)
    if result=$("${probe[@]}" "$app_window" 5 "$ZEL_SIM" "${change[@]}"); then
        echo "$result" >>"$times"
        echo "$result" >>"$all_times"
    else
        missed=$((missed + 1))
    fi
done
sort -n "$times" | awk -v missed="$missed" '{ v[NR] = $1 }
    END {
        if (NR == 0) { print "-", "-", "-", missed; exit }
        m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        p = v[int(0.9 * (NR - 1)) + 1]
        printf "%.1f %.1f %.1f %d\n", m, p, v[NR], missed
    }'
