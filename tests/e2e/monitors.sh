#!/usr/bin/env bash
# With two monitors, the window first shows centred on the one the user works on (the one with
# the pointer); later it comes forward where it is, also when the pointer is on the other one,
# unless its monitor is gone: then it comes forward on the one left, whole. Runs on a display of
# its own with two monitors (Xorg's dummy driver, which needs root), the window manager named
# (default openbox).
source "$(dirname "$0")/lib.sh"

if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: two monitors need Xorg, which needs root here"
    exit 77
fi
display_scripts="$ZEL_SOURCE_DIR/tests/display"
two=$(mktemp -d)
trap 'cleanup; "$display_scripts/stop-display.sh" "$two" >/dev/null; rm -rf "$two"' EXIT
"$display_scripts/start-display.sh" "$two" "${1:-openbox}" two >/dev/null ||
    fail "no display with two monitors: $(tail -n 5 "$two/xvfb.log" "$two/wm.log" 2>/dev/null)"
mapfile -t display_env < <("$display_scripts/display-env.sh" "$two")
export "${display_env[@]}"

readonly LEFT="0 0 1280 1024" RIGHT="1280 0 1280 1024"

# The work area of a monitor as the window manager tells it: the whole monitor here, without
# panels, unless _NET_WORKAREA says otherwise for the whole screen.
work_area()
{
    local x y w h ax ay aw ah
    read -r x y w h <<<"$1"
    read -r ax ay aw ah < <(xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/.*= *//p' |
        cut -d, -f1-4 | tr -d ' ' | tr ',' ' ')
    [ -n "${aw:-}" ] || { echo "$x $y $w $h"; return; }
    local left=$((x > ax ? x : ax)) top=$((y > ay ? y : ay))
    local right=$((x + w < ax + aw ? x + w : ax + aw)) bottom=$((y + h < ay + ah ? y + h : ay + ah))
    echo "$left $top $((right - left)) $((bottom - top))"
}

# Whether the window's frame lies wholly on the monitor "X Y W H".
whole_on()
{
    local x y w h mx my mw mh
    read -r x y w h <<<"$(window_frame)"
    read -r mx my mw mh <<<"$1"
    [ "$x" -ge "$mx" ] && [ "$y" -ge "$my" ] && [ $((x + w)) -le $((mx + mw)) ] &&
        [ $((y + h)) -le $((my + mh)) ]
}

minimise()
{
    xdotool windowminimize --sync "$app_window" 2>/dev/null || xdotool windowminimize "$app_window"
    within 5 is_iconic "$app_window" || fail "the window did not minimise"
}

shown_again() { ! is_iconic "$app_window" && is_viewable "$app_window"; }

sim disconnect
for monitor in RIGHT LEFT; do
    # The pointer rests on that monitor's top corner, away from where the window will be.
    read -r x y w h <<<"${!monitor}"
    pointer_rest="$((x + w - 1)) 0"
    start_program
    wait_for_window
    # shellcheck disable=SC2046
    check_centred $(work_area "${!monitor}")
    pass_case "with the pointer on the $monitor monitor, the window opens centred there"
    [ "$monitor" = LEFT ] || stop_program
done

# Later it stays where it is, wherever the pointer is.
pointer_rest="2559 0"
start_program
wait_for_window
before=$(window_frame)
xdotool mousemove 0 1023
minimise
sim connect 4711
within 2 shown_again || problem "the window did not come back: $(front_state)"
whole_on "$RIGHT" ||
    problem "with the pointer on the left monitor, the window came forward at $(window_frame), not on the right one where it was ($before)"
pass_case "a plug-in brings the window forward on its monitor, not the pointer's"

# Its monitor gone, it comes forward whole on the one left.
minimise
xrandr --output DUMMY1 --off
within 5 test "$(xrandr --listactivemonitors | sed -n 's/^Monitors: //p')" = 1 ||
    fail "the right monitor did not go"
sim disconnect
within 2 shown_again || problem "the window did not come back: $(front_state)"
within 2 whole_on "$LEFT" ||
    problem "its monitor gone, the window came forward at $(window_frame), not whole on the one left"
pass_case "its monitor gone, a plug-in brings the window forward whole on the monitor left"
finish
