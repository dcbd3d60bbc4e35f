#!/usr/bin/env bash
# The window comes to the front above another program's window that the user has just clicked
# into, however it is asked to: a window the agent starts on a plug-in, a plug-in or unplug after
# the user has clicked in the window and minimised it, and a second start. A user who has been
# idle since gets it with the focus (window managers that compare user times refuse a request
# that carries an older one); a user who types on keeps the focus in their program, and the window
# comes forward without it, asking for attention.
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

# On top of every other client, restored and viewable, while the other program keeps the focus.
in_front_without_focus()
{
    ! is_iconic "$app_window" && is_viewable "$app_window" &&
        same_window "$(topmost_client)" "$app_window" &&
        same_window "$(active_window)" "$other_window"
}
# Marked urgent; managers show it their own way (mutter not while the window is in plain sight).
wants_attention() { xprop -id "$app_window" WM_HINTS 2>/dev/null | grep 'urgency hint' >/dev/null; }

# expect_forward busy|idle WHAT: how the window must have come forward for a user who typed on,
# or who has been idle.
expect_forward()
{
    if [ "$1" = idle ]; then
        within "$FORWARD_TIMEOUT" is_in_front ||
            problem "$2, the user idle: the window does not come to the front: $(front_state)"
        pass_case "$2, the user idle: the window comes to the front with the focus"
        return
    fi
    if within "$FORWARD_TIMEOUT" in_front_without_focus && within 1 wants_attention; then
        # The focus stays where it is: what the user types on goes to their program.
        sleep 0.5
        in_front_without_focus || problem "$2, the user typing: the window took the focus: $(front_state)"
    else
        problem "$2, the user typing: the window is not in front without the focus, asking for" \
            "attention: $(front_state), other: $other_window, state: $(net_wm_state "$app_window")"
    fi
    pass_case "$2, the user typing: the window is in front without the focus and asks for attention"
}

# The user's input, then a pause long enough to count as idle, or none.
user_then() { give_other_the_focus; [ "$1" = idle ] && let_user_idle; return 0; }

for user in busy idle; do
    start_agent
    user_then "$user"
    sim connect 4711
    expect_one_window "$WINDOW_SECONDS" "the agent on a plug-in" || fail "no window from the agent"
    expect_forward "$user" "a window the agent starts on a plug-in"

    # The user has used the window: it now has a user time of its own, older than the other's.
    click_in_window 400 190
    for change in disconnect "connect 0815"; do
        minimise
        user_then "$user"
        # shellcheck disable=SC2086
        sim $change
        expect_forward "$user" "meridan-sim $change after a click in the window, minimised"
    done

    minimise
    user_then "$user"
    status=0
    notifier_by_hand || status=$?
    [ "$status" -eq 0 ] || problem "the second start ended with $status: $(cat "$work/by-hand.log")"
    expect_forward "$user" "a second start with the window minimised"
    one_window || problem "after the second start: $(window_count) windows"

    stop_program
    stop_notifiers
    sim disconnect
done
finish
