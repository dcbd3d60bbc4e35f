#!/usr/bin/env bash
# The check box "Show this dialog in the future." and the settings file: a click writes the new
# choice at once, and a restarted program shows the stored choice. The box's state is read from
# outside in two ways: a screenshot of the bottom row compared with the row as first shown
# (checked) and after the click (unchecked), and the value the next click writes (the program
# writes the box's new state, so a click on an unchecked box writes 1).
source "$(dirname "$0")/lib.sh"

# The left part of the bottom row (the check box and its label) once it has settled: with the
# pointer elsewhere, so that it shows no hover highlight, and after the toolkit's animation of
# the box has ended (two pictures in a row alike).
checkbox_row()
{
    local height shot="$work/row-shot.png" previous="$work/row-previous.png"
    xdotool mousemove 0 0
    height=$(window_value "$app_window" Height)
    rm -f "$previous"
    for _ in $(seq 1 25); do
        sleep 0.2
        screenshot "$shot"
        crop "$shot" "$1" 300 "$BOTTOM_ROW" 0 $((height - BOTTOM_ROW))
        [ -f "$previous" ] && same_picture "$previous" "$1" && return 0
        cp "$1" "$previous"
    done
    fail "the check box row does not settle"
}

same_picture() { [ "$(differing_pixels "$1" "$2")" -eq 0 ]; }

settings_become() { [ "$(settings_value)" = "$1" ]; }

rm -f "$SETTINGS_FILE"
start_program
wait_for_window
checkbox_row "$work/checked.png"
click_on checkbox
within 1 settings_become 0 ||
    fail "a click on the checked box wrote \"$(settings_value)\", not 0, to $SETTINGS_FILE"
checkbox_row "$work/unchecked.png"
same_picture "$work/checked.png" "$work/unchecked.png" &&
    fail "the check box looks the same before and after the click"
pass_case "with no settings file the box is checked; a click writes ShowInFuture=0"
focus_window
xdotool key Return
expect_clean_exit "Return"

start_program
wait_for_window
checkbox_row "$work/restarted.png"
same_picture "$work/unchecked.png" "$work/restarted.png" ||
    problem "the restarted program does not show the box unchecked" \
        "($(differing_pixels "$work/unchecked.png" "$work/restarted.png") pixels differ)"
click_on checkbox
within 1 settings_become 1 ||
    problem "a click on the restarted program's box wrote \"$(settings_value)\", not 1:" \
        "the box was not unchecked"
checkbox_row "$work/rechecked.png"
same_picture "$work/checked.png" "$work/rechecked.png" ||
    problem "after the second click the box does not look checked"
pass_case "a restarted program shows the stored 0 as an unchecked box; a click writes 1"
stop_program

# Only exactly "1" checks the box; another value is left in the file until the next click.
for stored in yes 01; do
    printf 'ShowInFuture=%s\n' "$stored" >"$SETTINGS_FILE"
    start_program
    wait_for_window
    checkbox_row "$work/stored.png"
    same_picture "$work/unchecked.png" "$work/stored.png" ||
        problem "a stored \"$stored\" does not show the box unchecked"
    [ "$(settings_value)" = "$stored" ] || problem "the start rewrote the stored \"$stored\""
    stop_program
    pass_case "a stored \"$stored\" shows the box unchecked and stays in the file"
done

# A refused write is told with --verbose, as the window tells it under the box: here a folder
# stands where the settings file would be.
rm -f "$SETTINGS_FILE"
mkdir "$SETTINGS_FILE"
start_program -- "$ZEL_PROGRAM" --verbose
wait_for_window
click_on checkbox
within 5 grep -q "was not saved: the settings file cannot be written" "$work/app.log" ||
    problem "with --verbose a click that was not saved is not told on standard error"
stop_program
rmdir "$SETTINGS_FILE"
pass_case "with --verbose a click that cannot be saved is told on standard error"
finish
