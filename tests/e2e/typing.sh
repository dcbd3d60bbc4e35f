#!/usr/bin/env bash
# Someone typing in another program keeps the keyboard when the instrument is plugged in or out:
# every key reaches their program, after any pause (Tab, Space and Return after pauses of 0.5, 1
# and 2 seconds too), while the window comes forward without the focus: restored, viewable, above
# their program and showing the new status. Nothing in the window acts on what they type, nor on
# a click meant for their program where the window appears. A user who has been idle gets the
# window with the focus, and a deliberate click and Return a moment later close it.
source "$(dirname "$0")/lib.sh"

: "${ZEL_TEXT_RECORDER:?the text-recorder command}"

browsed="$work/browsed"
browser_path=$(make_browser "$work/browser" "$browsed")
typed="$work/typed"
expected="$work/expected"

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

# Another program, an editor that records every key it gets, given the focus by a click.
"$ZEL_TEXT_RECORDER" "Other program" "$typed" 2>"$work/recorder.log" &
extra_pids="${extra_pids:-} $!"
for _ in $(seq 1 100); do
    other=$(xdotool search --onlyvisible --name "^Other program\$" 2>/dev/null | head -n 1 || true)
    [ -n "$other" ] && break
    sleep 0.1
done
[ -n "$other" ] || fail "the other program's window did not open"
xdotool windowmove --sync "$other" 0 0 >/dev/null 2>&1 || xdotool windowmove "$other" 0 0
other_window=$other

# A click into their program leaves the text cursor where it lands: the user puts it at the end.
give_other_the_focus()
{
    click_into_other_window
    xdotool key ctrl+End
}

# What the window shows for a state while another program has the focus, as a picture to compare
# with what it shows after coming forward. The toolkit fades to the inactive look: the picture is
# taken once it holds still.
shows() { is_viewable "$ours" && try_screenshot "$work/now.png" && [ "$(differing_pixels "$work/now.png" "$1")" = 0 ]; }
picture_of_state()
{
    local picture=$1
    screenshot "$picture"
    for _ in $(seq 1 20); do
        sleep 0.2
        shows "$picture" && return 0
        cp "$work/now.png" "$picture"
    done
    fail "the window's picture does not hold still"
}

# Typing as the user does it, and what their program must then hold.
: >"$expected"
type_text()
{
    xdotool type --delay 40 "$1"
    printf '%s' "$1" >>"$expected"
}
press()
{
    xdotool key "$1"
    case $1 in
        Tab) printf '\t' >>"$expected" ;;
        space) printf ' ' >>"$expected" ;;
        Return) printf '\n' >>"$expected" ;;
    esac
}
all_typed_arrived() { cmp -s "$typed" "$expected"; }
shown_text() { od -An -c "$1" | tr -s ' \n' ' ' | tail -c 120; }

# Where a client is in the manager's stacking order, bottom first.
stacking_place() { stacking_order | awk -v w="$(($1))" '($1 + 0) == w { print NR }'; }
stacked_above_other()
{
    local ours_at other_at
    ours_at=$(stacking_place "$ours")
    other_at=$(stacking_place "$other")
    [ -n "$ours_at" ] && [ -n "$other_at" ] && [ "$ours_at" -gt "$other_at" ]
}
came_forward() { ! is_iconic "$ours" && is_viewable "$ours" && stacked_above_other; }

untouched()
{
    program_running || { problem "$1 ended the program"; return; }
    [ ! -e "$browsed" ] || problem "$1 followed the link: $(cat "$browsed")"
    [ ! -e "$SETTINGS_FILE" ] || problem "$1 toggled the box: $(cat "$SETTINGS_FILE")"
}

# A user who has been idle for a while is plugging the instrument in: the window takes the focus.
# On the way, what the window shows in each state.
give_other_the_focus
picture_of_state "$work/shown-none.png"
sleep 2
sim connect 4711
within "$FORWARD_TIMEOUT" is_in_front || problem "after the user was idle, the plug-in did not bring the window" \
    "to the front with the focus: $(front_state)"
pass_case "a plug-in after the user was idle brings the window forward with the focus"
give_other_the_focus
picture_of_state "$work/shown-4711.png"
[ "$(differing_pixels "$work/shown-4711.png" "$work/shown-none.png")" != 0 ] ||
    fail "the window looks the same with the instrument plugged in and out"

# Typing on through a plug-in or unplug, then a pause, then the keys that would act on a dialog.
for round in "0.5 disconnect minimised" "1 connect minimised" "2 disconnect minimised" \
    "1 connect shown"; do
    read -r pause change window_was <<<"$round"
    if [ "$change" = connect ]; then change_args=(connect 4711) state=4711; else
        change_args=(disconnect) state=none; fi
    if [ "$window_was" = minimised ]; then
        xdotool windowminimize --sync "$ours" 2>/dev/null || xdotool windowminimize "$ours"
        within 5 is_iconic "$ours" || fail "the window did not minimise"
    fi
    give_other_the_focus
    type_text "typing on, "
    sim "${change_args[@]}" &
    type_text "and on while the instrument is plugged in or out"
    wait $! || true
    sleep "$pause"
    press Tab
    press space
    press Return
    type_text "a new line"
    press Return
    what="meridan-sim $change (window $window_was) while typing, then a ${pause}s pause, Tab, Space, Return"
    within 3 all_typed_arrived || problem "$what: not every key reached the other program:" \
        "typed ...$(shown_text "$expected"); it holds ...$(shown_text "$typed")"
    within "$FORWARD_TIMEOUT" came_forward || problem "$what: the window did not come forward: $(front_state)"
    within 2 shows "$work/shown-$state.png" || problem "$what: the window does not show the" \
        "new status ($(differing_pixels "$work/now.png" "$work/shown-$state.png") pixels differ)"
    untouched "$what"
    pass_case "$what: every key reaches the other program; the window comes forward and acts on nothing"
done

# Clicks where the minimised window comes back: on the box, then on Close.
for target in "checkbox disconnect" "close connect 4711"; do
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
    within "$FORWARD_TIMEOUT" came_forward ||
        problem "the window did not come forward for the click on the $target"
    xdotool click 1
    sleep 1
    untouched "a click on the $target meant for the other program"
    pass_case "a click meant for another program lands on the window's $target and acts on nothing"
done

# A moment later the user means it: a click into the window, then Return.
click_in_window 400 190
xdotool key Return
expect_clean_exit "a deliberate Return after a click"
[ ! -e "$browsed" ] || problem "the deliberate Return followed the link: $(cat "$browsed")"
pass_case "a click and Return a moment later close the window"
finish
