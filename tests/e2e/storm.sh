#!/usr/bin/env bash
# Storms of connection changes made as fast as meridan-sim can make them, one while the program
# starts and one while its window is open: the program survives them (under the sanitizers: with
# no report) and, once the second is over, shows the final state within half a second. Another
# program's window with the same title is never taken for ours.
# Environment: ZEL_STORM_CHANGES, the number of changes before the last one (default 300).
source "$(dirname "$0")/lib.sh"

readonly CHANGES=${ZEL_STORM_CHANGES:-300}
readonly FINAL_STATE_MS=500

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Another program's normal window titled as ours, out of the way of our centred window.
open_other_window decoy "$TITLE" 200x80-0-0
decoy=$other_window
xprop -id "$decoy" -f _NET_WM_WINDOW_TYPE 32a -set _NET_WM_WINDOW_TYPE _NET_WM_WINDOW_TYPE_NORMAL

# One storm while the program starts: notifications reach it while it builds its service.
(
    for i in $(seq 1 100000); do
        if ((i % 2)); then sim connect 4711; else sim disconnect; fi
    done
) &
start_storm=$!
extra_pids="$extra_pids $start_storm"
start_program
wait_for_window
same_window "$app_window" "$decoy" && fail "the other program's window was taken for ours"
pass_case "only the program's own window counts as its window"
kill "$start_storm" 2>/dev/null
wait "$start_storm" 2>/dev/null || true
program_running || fail "the program ended during the storm at its start"
pass_case "the program survived a storm while it started"

# What the final state looks like (once it no longer changes), and that it looks different from
# the states of the storm. A program still busy after the storm may show the state before for a
# while: the final picture is taken only once the window has left the disconnected one.
settled()
{
    sleep 0.3
    screenshot "$work/now.png"
    [ "$(differing_pixels "$work/final.png" "$work/now.png")" -eq 0 ] && return 0
    cp "$work/now.png" "$work/final.png"
    return 1
}
sim disconnect
screenshot "$work/final.png"
within 10 settled || fail "the window does not settle after the storm at its start"
cp "$work/final.png" "$work/disconnected.png"
sim connect 4712
left_disconnected()
{
    screenshot "$work/final.png"
    [ "$(differing_pixels "$work/disconnected.png" "$work/final.png")" -ne 0 ]
}
within 10 left_disconnected || fail "the window does not show the connection after the storm"
within 10 settled || fail "the window does not settle on the connection after the storm"
shows_final()
{
    screenshot "$work/now.png"
    [ "$(differing_pixels "$work/final.png" "$work/now.png")" -eq 0 ]
}
not_final() { ! shows_final; }
for change in "connect 4711" disconnect; do
    # shellcheck disable=SC2086
    sim $change
    within 3 not_final || fail "the window shows the same after meridan-sim $change"
done

note "$CHANGES changes"
start=$(now_ms)
for i in $(seq 1 "$CHANGES"); do
    if ((i % 2)); then sim connect 4711; else sim disconnect; fi
    if ((i % 500 == 0)) && ! program_running; then
        status=0
        wait "$app_wrapper_pid" || status=$?
        app_wrapper_pid=""
        fail "the program ended during the storm, after $i changes, with status $status"
    fi
done
sim connect 4712
last=$(now_ms)
note "storm of $((CHANGES + 1)) changes in $((last - start)) ms"
program_running || fail "the program ended during the storm"
shown=""
while [ $(($(now_ms) - last)) -lt 10000 ]; do
    if shows_final; then
        shown=$(now_ms)
        break
    fi
done
[ -n "$shown" ] || fail "the final state is not shown 10 s after the storm"
lag=$((shown - last))
note "the final state was shown $lag ms after the last change"
[ "$lag" -le "$FINAL_STATE_MS" ] ||
    problem "the final state was shown only $lag ms after the last change (at most $FINAL_STATE_MS)"
pass_case "after the storm the final state is shown within $FINAL_STATE_MS ms"

sleep 0.5
program_running || fail "the program ended after the storm"
stop_program
if grep -e 'Sanitizer' -e 'runtime error' "$work/app.log" >/dev/null; then
    problem "a sanitizer reported: $(grep -m 3 -e Sanitizer -e 'runtime error' "$work/app.log")"
fi
pass_case "the program survived the storm"
finish
