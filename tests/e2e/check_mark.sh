#!/usr/bin/env bash
# The ticked "Show this dialog in the future." box is drawn without the SVG loader: once the
# window is up, neither the loader nor its library is in the program's memory.
source "$(dirname "$0")/lib.sh"

sim disconnect
start_program -- "$@"
wait_for_window
check_main_window
sleep 0.5

loaded=$(grep -o -e 'librsvg[^ ]*' -e 'libpixbufloader-svg[^ ]*' "/proc/$app_pid/maps" | sort -u || true)
[ -z "$loaded" ] || problem "the SVG loader was loaded at start: $loaded"
pass_case "no SVG loader at start"
stop_program
finish
