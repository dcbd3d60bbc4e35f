#!/usr/bin/env bash
# Plugging the instrument in or out while the window is minimised brings it back to the front:
# restored, shown, on top of the other windows and, the user having been idle, given the focus.
source "$(dirname "$0")/lib.sh"

sim disconnect
start_program
wait_for_window

# Another program's window, opened after ours and given the focus.
open_other_window other "Other program" 500x400+0+0
other=$other_window
xdotool windowactivate --sync "$other" >/dev/null 2>&1 || true

for change in "connect 4711" "disconnect" "connect 0815" "connect 4711"; do
    xdotool windowminimize --sync "$app_window" 2>/dev/null || xdotool windowminimize "$app_window"
    within 5 is_iconic "$app_window" || fail "the window did not minimise"
    sleep 0.3
    is_iconic "$app_window" || fail "the window came back by itself"
    let_user_idle
    # shellcheck disable=SC2086
    sim $change
    if within "$FORWARD_TIMEOUT" is_in_front; then
        pass_case "meridan-sim $change brings the minimised window to the front"
    else
        problem "meridan-sim $change: the window does not come to the front: $(front_state)"
    fi
done
# A press of the instrument's button changes nothing visible.
xdotool windowminimize --sync "$app_window" 2>/dev/null || xdotool windowminimize "$app_window"
within 5 is_iconic "$app_window" || fail "the window did not minimise"
sim press
sleep 1.5
if is_iconic "$app_window"; then
    pass_case "meridan-sim press leaves the window minimised"
else
    problem "meridan-sim press brought the window back: $(front_state)"
fi
program_running || fail "the program ended"
finish
