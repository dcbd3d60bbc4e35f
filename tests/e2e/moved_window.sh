#!/usr/bin/env bash
# With large text (GDK_DPI_SCALE=1.5) the window grows and shrinks with the sentence a plug-in or
# an unplug brings. A window the user moved keeps its top-left corner through both, moved only
# as far as it takes to stay whole on the screen; one the user never moved stays centred.
source "$(dirname "$0")/lib.sh"

# Moves the frame's top-left corner to X Y, as the user drags it there, and waits until it is.
move_frame()
{
    local x y w h
    xdotool windowmove "$app_window" "$1" "$2"
    within 5 frame_at "$1" "$2" || {
        read -r x y w h <<<"$(window_frame)"
        # A manager may put the client window, not the frame, where it is asked: go by the offset.
        xdotool windowmove "$app_window" $((2 * $1 - x)) $((2 * $2 - y))
        within 5 frame_at "$1" "$2" || fail "the window did not move to $1,$2: its frame is $(window_frame)"
    }
}

frame_at() { local x y w h; read -r x y w h <<<"$(window_frame)"; [ "$x" = "$1" ] && [ "$y" = "$2" ]; }

frame_size_is_not() { local x y w h; read -r x y w h <<<"$(window_frame)"; [ "${w}x$h" != "$1" ]; }

screen_width=$(window_value root Width)
screen_height=$(window_value root Height)

# after CHANGE: the instrument changes, and the frame's size follows the new sentence.
after()
{
    local x y w h
    read -r x y w h <<<"$(window_frame)"
    # shellcheck disable=SC2086
    sim $1
    within 5 frame_size_is_not "${w}x$h" ||
        problem "meridan-sim $1 did not change the window's size at this text scale (${w}x$h)"
    # The place follows the size at once; a manager's answer to a move comes just after.
    sleep 0.5
}

sim disconnect
start_program GDK_DPI_SCALE=1.5
wait_for_window

# Moved near the top-left corner: the corner stays where the user put it.
move_frame 21 42
for change in "connect 4711" disconnect; do
    after "$change"
    frame_at 21 42 || problem "moved to 21,42, after meridan-sim $change the frame is at $(window_frame)"
done
pass_case "a window moved to 21,42 keeps its place through a plug-in and an unplug"

# Moved against the bottom-right corner: growing, it stays whole on the screen.
read -r x y w h <<<"$(window_frame)"
move_frame $((screen_width - w)) $((screen_height - h))
after "connect 4711"
read -r x y w h <<<"$(window_frame)"
[ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$screen_width" ] &&
    [ $((y + h)) -le "$screen_height" ] ||
    problem "grown in the bottom-right corner, the frame $x,$y ${w}x$h is not whole on the" \
        "${screen_width}x$screen_height screen"
[ $((x + w)) -eq "$screen_width" ] && [ $((y + h)) -eq "$screen_height" ] ||
    problem "grown in the bottom-right corner, the frame $x,$y ${w}x$h moved further than it had to"
pass_case "a window moved to the bottom-right corner stays whole on the screen as it grows"
stop_program

# Never moved: centred through both.
sim disconnect
start_program GDK_DPI_SCALE=1.5
wait_for_window
for change in "connect 4711" disconnect; do
    after "$change"
    check_centred
done
pass_case "a window never moved stays centred through a plug-in and an unplug"
finish
