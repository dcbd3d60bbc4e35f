#!/usr/bin/env bash
# The window opens centred on the screen, its frame (decorations included) with the instrument
# disconnected and connected.
source "$(dirname "$0")/lib.sh"

for change in disconnect "connect 4711"; do
    # shellcheck disable=SC2086
    sim $change
    start_program
    wait_for_window
    check_centred
    pass_case "centred after meridan-sim $change"
    stop_program
done
finish
