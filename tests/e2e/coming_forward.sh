#!/usr/bin/env bash
# The window comes to the front with the focus, above another program's window that the user
# has just clicked into, however it is asked to: a window the agent starts on a plug-in, a
# plug-in or unplug after the user has clicked in the window and minimised it, and a second
# start. Window managers that compare user times refuse a request that carries an older one.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/agent_lib.sh"

sim disconnect
open_text_window "Other program"

# A click into the other program and some typing there: the latest user time is the other's.
give_other_the_focus()
{
    click_into_other_window
    xdotool type --delay 30 "text "
}

minimise()
{
    xdotool windowminimize --sync "$app_window" 2>/dev/null || xdotool windowminimize "$app_window"
    within 5 is_iconic "$app_window" || fail "the window did not minimise"
}

expect_in_front()
{
    if within "$FORWARD_TIMEOUT" is_in_front; then
        pass_case "$1: the window comes to the front with the focus"
    else
        problem "$1: the window does not come to the front: $(front_state)"
    fi
}

start_agent
give_other_the_focus
sim connect 4711
expect_one_window "$WINDOW_SECONDS" "the agent on a plug-in" || fail "no window from the agent"
expect_in_front "a window the agent starts on a plug-in"

# The user has used the window: it now has a user time of its own, older than the other's.
click_in_window 400 190
for change in disconnect "connect 0815"; do
    minimise
    give_other_the_focus
    # shellcheck disable=SC2086
    sim $change
    expect_in_front "meridan-sim $change after a click in the window, minimised"
done

minimise
give_other_the_focus
status=0
notifier_by_hand || status=$?
[ "$status" -eq 0 ] || problem "the second start ended with $status: $(cat "$work/by-hand.log")"
expect_in_front "a second start with the window minimised"
one_window || problem "after the second start: $(window_count) windows"
finish
