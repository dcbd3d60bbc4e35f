#!/usr/bin/env bash
# The first frame the X server shows of the window is the finished window at its final place: its
# header picture and its texts are there from the first damage on, never a single colour first,
# and it does not move once painted. Each start is compared with a screenshot and the place of
# the same window taken once it has settled.
# Environment: ZEL_FIRST_FRAME (the first-frame command).
source "$(dirname "$0")/lib.sh"

: "${ZEL_FIRST_FRAME:?the first-frame command}"

# first_frame_of NAME: starts the program while first-frame watches, and leaves its first frame in
# NAME.ppm and a settled screenshot in NAME.png; first_place and settled_place are "X Y" of the
# window's upper-left corner at its first frame and once settled.
first_frame_of()
{
    local name=$1
    coproc watcher { "$ZEL_FIRST_FRAME" "$work/$name.ppm" "$TITLE"; }
    local ready=""
    read -r -t 10 ready <&"${watcher[0]}" || true
    [ "$ready" = ready ] || fail "first-frame did not start"
    start_program
    local shown=""
    read -r -t "$START_TIMEOUT" shown <&"${watcher[0]}" || true
    wait "$watcher_PID" 2>/dev/null || true
    [ -n "$shown" ] || fail "first-frame saw no window titled $TITLE"
    first_place=${shown#* }
    wait_for_window
    screenshot "$work/$name.png"
    settled_place="$(window_value "$app_window" "Absolute upper-left X") $(window_value "$app_window" "Absolute upper-left Y")"
    stop_program
}

for change in disconnect "connect 4711"; do
    # shellcheck disable=SC2086
    sim $change
    for round in 1 2 3; do
        first_frame_of "first-$round"
        colours=$(/usr/bin/convert "$work/first-$round.ppm" -format %k info:)
        [ "$colours" -gt 1 ] || problem "start $round: the first frame is a single colour"
        # The header picture, below the menu bar, as it shows once settled.
        crop "$work/first-$round.ppm" "$work/first-header.png" "$CONTENT_WIDTH" "$HEADER_BOTTOM" 0 0
        crop "$work/first-$round.png" "$work/settled-header.png" "$CONTENT_WIDTH" "$HEADER_BOTTOM" 0 0
        differing=$(differing_pixels "$work/first-header.png" "$work/settled-header.png")
        [ "$differing" = 0 ] ||
            problem "start $round: the first frame's header differs from the settled one in $differing pixels"
        [ "$first_place" = "$settled_place" ] ||
            problem "start $round: the window moved after its first frame, from $first_place to $settled_place"
    done
    pass_case "after meridan-sim $change the first frame already shows the finished header, where it stays"
done
finish
