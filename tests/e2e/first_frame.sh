#!/usr/bin/env bash
# The first frame the X server shows of the window is the finished window: its header picture
# and its texts are there from the first damage on, never a single colour first. Each start is
# compared with a screenshot of the same window taken once it has settled.
# Environment: ZEL_FIRST_FRAME (the first-frame command).
source "$(dirname "$0")/lib.sh"

: "${ZEL_FIRST_FRAME:?the first-frame command}"

# first_frame_of NAME: starts the program while first-frame watches, and leaves its first frame in
# NAME.ppm and a settled screenshot in NAME.png.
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
    wait_for_window
    screenshot "$work/$name.png"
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
    done
    pass_case "after meridan-sim $change the first frame already shows the finished header"
done
finish
