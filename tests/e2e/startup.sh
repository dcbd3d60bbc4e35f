#!/usr/bin/env bash
# Start-up with the instrument disconnected and connected: one window titled "ZEL Meridan",
# 460 x 350 below its menu bar, above other windows, of a fixed size; what it says follows the
# instrument (centring: centred.sh). Arguments: an optional command to start in place of $ZEL_PROGRAM.
source "$(dirname "$0")/lib.sh"

sim disconnect
start_program -- "$@"
wait_for_window
check_main_window
note "the toolkit's client window is ${CONTENT_WIDTH}x$((CONTENT_HEIGHT + menu_bar)): a" \
    "${menu_bar}-pixel menu bar above the ${CONTENT_WIDTH}x$CONTENT_HEIGHT content"
screenshot "$work/disconnected.png"
pass_case "started disconnected"

# The window manager is told that the window can be neither resized nor maximised, and a resize
# request leaves it as it was.
allowed=$(xprop -id "$app_window" _NET_WM_ALLOWED_ACTIONS)
if echo "$allowed" | grep -e _NET_WM_ACTION_RESIZE -e _NET_WM_ACTION_MAXIMIZE >/dev/null; then
    problem "the window manager may resize or maximise the window: $allowed"
fi
size_before="$(window_value "$app_window" Width)x$(window_value "$app_window" Height)"
xdotool windowsize "$app_window" 700 500
sleep 0.5
size_after="$(window_value "$app_window" Width)x$(window_value "$app_window" Height)"
[ "$size_after" = "$size_before" ] || problem "a resize request changed the window to $size_after"
pass_case "the window can be neither resized nor maximised"
stop_program

sim connect 4711
[ "$("$ZEL_SIM" status)" = "connected 4711" ] || fail "meridan-sim did not connect"
start_program -- "$@"
wait_for_window
check_main_window
screenshot "$work/connected.png"
[ "$(differing_pixels "$work/disconnected.png" "$work/connected.png")" -gt 0 ] ||
    fail "the window looks the same with the instrument connected as without"
pass_case "started connected"

# The status follows a disconnection: the window then looks as it did at the disconnected start.
sim disconnect
shows_disconnected()
{
    screenshot "$work/now.png"
    [ "$(differing_pixels "$work/disconnected.png" "$work/now.png")" -eq 0 ]
}
within 3 shows_disconnected ||
    fail "after disconnecting, the window does not show what it showed at a disconnected start" \
        "($(differing_pixels "$work/disconnected.png" "$work/now.png") pixels differ)"
pass_case "the status follows a disconnection"
finish
