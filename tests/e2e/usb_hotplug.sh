#!/usr/bin/env bash
# A USB instrument, mocked with umockdev (mock-usb) and seen by the program under
# umockdev-wrapper: plugged in while the window is minimised, the window comes to the front within
# a second naming its serial; unplugged, it says "not connected" again; a USB device without the
# instrument's marker changes nothing; one present at start is shown at start; and with udev
# unusable the simulated instrument works as before and nothing is logged. What the window shows
# for the USB instrument is compared with what it shows for the simulated one of the same serial.
source "$(dirname "$0")/lib.sh"

start_mock_usb

# Polled while the window comes forward: a window not readable yet is not the picture yet.
shot_equals()
{
    try_screenshot "$work/now.png" && [ "$(differing_pixels "$1" "$work/now.png")" -eq 0 ]
}

minimise()
{
    xdotool windowminimize --sync "$app_window" 2>/dev/null || xdotool windowminimize "$app_window"
    within 5 is_iconic "$app_window" || fail "the window did not minimise"
    sleep 0.3
}

# What the window shows disconnected and with the simulated instrument U7734.
sim disconnect
start_mocked "$bed" "$ZEL_PROGRAM"
wait_for_window
screenshot "$work/disconnected.png"
sim connect U7734
within 3 eval '! shot_equals "$work/disconnected.png"' || fail "the simulator's U7734 is not shown"
sleep 0.5
screenshot "$work/u7734.png"
sim disconnect
within 3 shot_equals "$work/disconnected.png" || fail "the simulator's disconnection is not shown"
pass_case "the mocked program follows the simulated instrument"

minimise
usb add 1-1 U7734
if within "$FORWARD_TIMEOUT" is_in_front; then
    pass_case "a USB instrument plugged in brings the minimised window to the front"
else
    problem "a USB instrument plugged in: the window does not come to the front"
fi
if within 1 shot_equals "$work/u7734.png"; then
    pass_case "the window names the USB instrument's serial U7734"
else
    problem "the window does not show what it shows for U7734 ($(differing_pixels "$work/u7734.png" "$work/now.png") pixels differ)"
fi

usb remove 1-1
if within 1 shot_equals "$work/disconnected.png"; then
    pass_case "the USB instrument unplugged: the window says it is not connected"
else
    problem "after unplugging, the window does not show the disconnected state"
fi

usb add-unmarked 1-2 K1
sleep 1
if shot_equals "$work/disconnected.png"; then
    pass_case "a USB device without the marker changes nothing"
else
    problem "a USB device without the marker changed what the window shows"
fi
usb remove 1-2

usb add 1-1 U7734
stop_program
start_mocked "$bed" "$ZEL_PROGRAM"
wait_for_window
if within 3 shot_equals "$work/u7734.png"; then
    pass_case "a USB instrument present at start is shown at start"
else
    problem "a USB instrument present at start is not shown"
fi
usb remove 1-1
within 1 shot_equals "$work/disconnected.png" || problem "unplugged after the start: not shown"
stop_program

# udev unusable: the preload points it at a test bed that does not exist.
start_mocked "$work/no-such-bed" "$ZEL_PROGRAM"
wait_for_window
sim connect U7734
if within 1 shot_equals "$work/u7734.png"; then
    pass_case "without udev the simulated instrument still works"
else
    problem "without udev the simulated instrument is not shown"
fi
sim disconnect
within 1 shot_equals "$work/disconnected.png" || problem "without udev, a disconnection is not shown"
stop_program
if [ -s "$work/app.log" ]; then
    problem "the program logged without udev: $(head -n 5 "$work/app.log")"
fi

echo quit >"$control"
finish
