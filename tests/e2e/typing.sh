#!/usr/bin/env bash
# Keys and clicks meant for another program never act on the window that comes forward while
# they arrive: typing on in another program while the instrument is plugged in, or clicking where
# the window then appears, neither follows the link, toggles the box, presses Close nor ends the
# program. A deliberate click and Return a moment later still close it.
source "$(dirname "$0")/lib.sh"

browsed="$work/browsed"
browser_path=$(make_browser "$work/browser" "$browsed")

sim disconnect
start_program "PATH=$browser_path"
wait_for_window
ours=$app_window

# Where the box and Close are on the screen, while the window is in place.
screen_position()
{
    local place x y
    place=$(locate "$1")
    x=$(window_value "$ours" "Absolute upper-left X")
    y=$(window_value "$ours" "Absolute upper-left Y")
    echo "$((x + ${place% *})) $((y + ${place#* }))"
}
checkbox_at=$(screen_position checkbox)
close_at=$(screen_position close)

# Another program with a text field, given the focus by a click as a user gives it.
open_text_window "Other program"
give_other_the_focus() { click_into_other_window; }
same_window_active() { same_window "$(active_window)" "$1"; }

came_forward() { ! is_iconic "$ours" && is_viewable "$ours" && same_window_active "$ours"; }

untouched()
{
    program_running || { problem "$1 ended the program"; return; }
    [ ! -e "$browsed" ] || problem "$1 followed the link: $(cat "$browsed")"
    [ ! -e "$SETTINGS_FILE" ] || problem "$1 toggled the box: $(cat "$SETTINGS_FILE")"
}

# Typing on while the instrument is plugged in, spaces and a Return among the keys.
for change in "connect 4711" "disconnect"; do
    give_other_the_focus
    xdotool type --delay 60 "some text"
    # shellcheck disable=SC2086
    sim $change &
    xdotool type --delay 40 " more text and then more text and more"
    xdotool key Return
    xdotool type --delay 40 " and more "
    wait $! || true
    within "$FORWARD_TIMEOUT" came_forward || problem "meridan-sim $change while typing: the window did not come" \
        "forward (active: $(active_window), ours: $ours)"
    sleep 1
    untouched "typing for another program during meridan-sim $change"
    pass_case "typing for another program while meridan-sim $change brings the window forward" \
        "acts on nothing in it"
done

# Clicks where the minimised window comes back: on the box, then on Close.
for target in "checkbox connect 4711" "close disconnect"; do
    change=${target#* }
    target=${target%% *}
    give_other_the_focus
    xdotool windowminimize --sync "$ours" 2>/dev/null || xdotool windowminimize "$ours"
    within 5 is_iconic "$ours" || fail "the window did not minimise"
    [ "$target" = checkbox ] && where=$checkbox_at || where=$close_at
    # shellcheck disable=SC2086
    xdotool mousemove $where
    # shellcheck disable=SC2086
    sim $change
    within "$FORWARD_TIMEOUT" came_forward || problem "the window did not come forward for the click on the $target"
    xdotool click 1
    sleep 1
    untouched "a click on the $target meant for the other program"
    pass_case "a click meant for another program lands on the window's $target and acts on nothing"
done

# A moment later the user means it: a click into the window, then Return.
app_window=$ours
click_in_window 400 190
xdotool key Return
expect_clean_exit "a deliberate Return after a click"
[ ! -e "$browsed" ] || problem "the deliberate Return followed the link: $(cat "$browsed")"
pass_case "a click and Return a moment later close the window"
finish
