#!/usr/bin/env bash
# Every way of dismissing the window ends the program with status 0: Return, the keypad's
# Enter, the close box (Alt+F4 through the window manager) and a click on Close. Other keys
# leave it open.
source "$(dirname "$0")/lib.sh"

browsed="$work/browsed"
browser_path=$(make_browser "$work/browser" "$browsed")
private_files >"$work/files-before"

start()
{
    start_program "PATH=$browser_path"
    wait_for_window
    focus_window
}

# nothing_else_happened WHAT: the dismissal opened no page and left the settings alone.
nothing_else_happened()
{
    [ ! -e "$browsed" ] || problem "$1 opened a page: $(cat "$browsed")"
    [ ! -e "$SETTINGS_FILE" ] || problem "$1 wrote the settings: $(cat "$SETTINGS_FILE")"
}

for key in Return KP_Enter; do
    start
    xdotool key "$key"
    expect_clean_exit "$key"
    nothing_else_happened "$key"
    pass_case "$key ends the program"
done

start
xdotool key alt+F4
expect_clean_exit "the close box (Alt+F4)"
nothing_else_happened "the close box"
pass_case "the close box (Alt+F4 through the window manager) ends the program"

start
click_on close
expect_clean_exit "the Close button"
nothing_else_happened "the Close button"
pass_case "a click on Close ends the program"

# Not space: it activates the focused control, and the link has the focus at start.
start
for key in F1 Escape a; do
    xdotool key "$key"
done
if still_running_after 1.5; then
    pass_case "F1, Escape and a leave the window open"
else
    problem "another key ended the program"
fi
[ "$(program_windows)" ] || problem "the window is gone after other keys"
nothing_else_happened "other keys"
stop_program
private_files >"$work/files-after"
cmp -s "$work/files-before" "$work/files-after" ||
    problem "the program left files behind: $(comm -13 "$work/files-before" "$work/files-after")"
pass_case "dismissing the window leaves no file behind in the home, settings, runtime or" \
    "temporary folders"
finish
