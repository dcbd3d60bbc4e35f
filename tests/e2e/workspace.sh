#!/usr/bin/env bash
# Plugging the instrument in or out while the user works on another workspace than the window's
# shows the window on the user's workspace, in front, and leaves the user where they are: with
# the window left open on its workspace, and minimised there.
source "$(dirname "$0")/lib.sh"

current_workspace() { xdotool get_desktop; }

window_workspace() { xprop -id "$1" _NET_WM_DESKTOP 2>/dev/null | sed -n 's/.* = //p'; }

workspace_is() { [ "$(current_workspace)" = "$1" ]; }

window_on() { [ "$(window_workspace "$1")" = "$2" ]; }

# On the user's workspace, or on all of them.
window_with_user() { window_on "$app_window" 1 || window_on "$app_window" 4294967295; }

# Shown where the user is, above their program, and the user still there.
came_to_user()
{
    workspace_is 1 && window_with_user && ! is_iconic "$app_window" && is_viewable "$app_window" &&
        same_window "$(topmost_client)" "$app_window"
}

sim disconnect
start_program
wait_for_window
# KWin starts with one workspace, mutter's come and go with their windows.
if [ "$(xdotool get_num_desktops)" -lt 2 ]; then
    xdotool set_num_desktops 2
    within 5 test "$(xdotool get_num_desktops)" -ge 2 || fail "the window manager keeps one workspace"
fi
open_other_window other "Other program" 500x400+0+0
other=$other_window

for state in open minimised; do
    for change in "connect 4711" disconnect; do
        workspace_is 0 || { xdotool set_desktop 0; within 5 workspace_is 0 || fail "no switch to workspace 0"; }
        xdotool set_desktop_for_window "$app_window" 0
        within 5 window_on "$app_window" 0 || fail "the window did not go to workspace 0"
        if [ "$state" = minimised ]; then
            xdotool windowminimize --sync "$app_window" 2>/dev/null || xdotool windowminimize "$app_window"
            within 5 is_iconic "$app_window" || fail "the window did not minimise"
        fi
        # The user goes to workspace 1 and works there in another program.
        xdotool set_desktop_for_window "$other" 1
        xdotool set_desktop 1
        within 5 workspace_is 1 || fail "no switch to workspace 1"
        xdotool windowactivate --sync "$other" >/dev/null 2>&1 || true
        # shellcheck disable=SC2086
        sim $change
        if within 5 came_to_user; then
            pass_case "$state on another workspace, meridan-sim $change shows it on the user's"
        else
            problem "$state on another workspace, meridan-sim $change: workspace" \
                "$(current_workspace) (the user's is 1), the window's $(window_workspace "$app_window"):" \
                "$(front_state)"
        fi
        # A manager that follows the window to its old workspace does so once it is activated.
        sleep 0.5
        workspace_is 1 || problem "$state, meridan-sim $change: the user was taken to workspace $(current_workspace)"
    done
done
program_running || fail "the program ended"
finish
