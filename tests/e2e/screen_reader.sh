#!/usr/bin/env bash
# The program with a screen reader. Orca runs on the test display with speech off: its debug
# log records what it would speak. Plugging the instrument in while another program has the
# focus brings the window forward, and Orca speaks the new status sentence with the serial;
# unplugging it while the window is in front presents the new sentence again; the
# accessibility tree (AT-SPI, read as Orca reads it) has the link as a link, the window not
# resizable, and the About box's lines, which Orca reads as the box opens; Escape closes the
# box; the link followed through its accessible action opens the product page.
source "$(dirname "$0")/lib.sh"

tree_tool="$ZEL_SOURCE_DIR/tests/e2e/accessible_tree.py"
orca_log="$work/orca.log"

# A session bus of the test's own, so that the accessibility bus it starts on demand goes with
# it; the address an earlier one left on the display would be read first.
dbus-daemon --session --fork --nosyslog --print-address=3 --print-pid=4 \
    3>"$work/bus" 4>"$work/bus.pid" </dev/null >/dev/null 2>&1 || fail "no session bus"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
export DBUS_SESSION_BUS_ADDRESS GSETTINGS_BACKEND=memory
xprop -root -remove AT_SPI_BUS 2>/dev/null || true

# The screen reader, then the bus, go after the program: Orca does not end once its bus is gone.
orca_pid=""
stop_screen_reader()
{
    stop_program
    if [ -n "$orca_pid" ]; then
        kill "$orca_pid" 2>/dev/null || true
        for _ in $(seq 1 50); do kill -0 "$orca_pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$orca_pid" 2>/dev/null || true
    fi
    # The accessibility bus's launcher ends with the session bus it was started on.
    kill "$(cat "$work/bus.pid")" 2>/dev/null || true
    xprop -root -remove AT_SPI_BUS 2>/dev/null || true
    cleanup
}
trap stop_screen_reader EXIT

# Orca writes its log through a buffer it flushes only when it ends; on a terminal it writes
# every line at once, so it gets one (script) and its log is what the terminal shows.
script -qfec "echo \$\$ >'$work/orca.pid'; exec orca --replace --disable speech --debug-file /dev/stdout" \
    "$orca_log" >/dev/null 2>&1 </dev/null &
extra_pids="$!"
within 10 test -s "$work/orca.pid" || fail "Orca did not start"
orca_pid=$(cat "$work/orca.pid")
within 30 grep -q "ORCA: Initialized" "$orca_log" 2>/dev/null || fail "Orca did not start up"

# What Orca spoke, one utterance a line, from the Nth on (1 for all).
spoken_from()
{
    tr -d '\r' <"$orca_log" | tr '\n' ' ' | tr -s ' ' | grep -o "SPEECH OUTPUT: '[^']*'" |
        sed "s/^SPEECH OUTPUT: '//; s/'\$//" | tail -n +"$1"
}
utterances() { spoken_from 1 | wc -l; }
spoke_since() { spoken_from $(($1 + 1)) | grep -F -- "$2" >/dev/null; }

tree() { /usr/bin/python3 "$tree_tool" "$(basename "$ZEL_PROGRAM")" 2>/dev/null; }
tree_has() { tree | grep -F -- "$1" >/dev/null; }

browsed="$work/browsed"
browser_path=$(make_browser "$work/browser" "$browsed")
# Under the leak checker, whole stacks: a leak GTK makes for the bridge is told apart by them
# (the suppressions), and the quick unwinder stops inside GLib.
start_program -u NO_AT_BRIDGE "PATH=$browser_path" \
    "ASAN_OPTIONS=${ASAN_OPTIONS:-}:fast_unwind_on_malloc=0" \
    "LSAN_OPTIONS=${LSAN_OPTIONS:-}:fast_unwind_on_malloc=0"
wait_for_window
within 10 spoke_since 0 "The ZEL Meridan is not connected." ||
    problem "the status was not spoken as the window opened: $(spoken_from 1 | tail -n 3)"
pass_case "the status sentence is spoken as the window opens"

# Another program has the focus when the instrument is plugged in.
env -u NO_AT_BRIDGE zenity --info --title "Another program" --text "another program" >/dev/null 2>&1 &
extra_pids="$extra_pids $!"
within 10 spoke_since 0 "Another program" || fail "the other program's window was not read"
before=$(utterances)
sim connect 4711
status_4711="Did you know that your ZEL Meridan (4711) can also be used with Ondrel Chromaset 3.0 to create custom profiles?"
# The sentence is one utterance of its own, with no role word ("static") after it.
spoke_line_since() { spoken_from $(($1 + 1)) | grep -Fx -- "$2" >/dev/null; }
within 10 spoke_line_since "$before" "$status_4711" ||
    problem "the new status was not spoken alone: $(spoken_from $((before + 1)))"
spoken_from $((before + 1)) | grep -qw static &&
    problem "a role word was spoken with the status: $(spoken_from $((before + 1)))"
echo "spoken at plug-in: $(spoken_from $((before + 1)) | sed "s/.*/'&'/" | tr '\n' ' ')"
pass_case "plugged in: the new status sentence with the serial is spoken, alone"

within 5 tree_has "link|Download Ondrel Chromaset.|Download and start using Ondrel Chromaset today.|" ||
    problem "no link named by its text and described by the call to action: $(tree)"
tree | grep "^  frame|ZEL Meridan|" | grep -v resizable >/dev/null ||
    problem "the window is not there, or said to be resizable: $(tree | grep frame)"
tree_has "|Did you know that your ZEL Meridan (4711) can also be used with Ondrel Chromaset 3.0 to create custom profiles?|" ||
    problem "the status sentence is not in the tree in one line: $(tree | grep -i meridan)"
tree_has "image|ZEL Meridan|" || problem "the header picture has no name"
pass_case "the tree: the link, the status in one line, the header's name, a fixed-size window"

# Unplugged while the window is in front with the status focused: no focus moves, so Orca
# presents the sentence's new name as a message, which it flashes on the braille display (the
# log's line holds the message alone) as well as speaking it when speech is on.
braille_lines() { tr -d '\r' <"$orca_log" | grep -c "BRAILLE LINE:" || true; }
flashed_since()
{
    tr -d '\r' <"$orca_log" | grep "BRAILLE LINE:" | tail -n +$(($1 + 1)) |
        grep -F "BRAILLE LINE:  '$2'" >/dev/null
}
before=$(braille_lines)
sim disconnect
within 10 flashed_since "$before" "The ZEL Meridan is not connected." ||
    problem "unplugged while in front: the new status was not presented"
pass_case "unplugged while the window is in front: the new status is presented"

focus_window
# The window came forward by itself at the unplug: it turns keys away until they have paused for
# 0.6 s, and on a slow run the check above can end sooner.
sleep 0.7
before=$(utterances)
xdotool key --clearmodifiers alt+h
within 5 spoke_since "$before" "About ZEL Meridan" || problem "the Help menu did not open"
xdotool key a
# The bundle's own version.
about_text="ZEL Meridan Version [0-9][0-9.]* Copyright 2026 Morvane Inc\. All rights reserved\."
about_in_tree() { tree | grep -E "^ *label\|$about_text\|" >/dev/null; }
about_spoken() { spoken_from $((before + 1)) | grep -E "^$about_text" >/dev/null; }
within 5 about_in_tree || problem "the About box's text is not in the tree: $(tree)"
within 5 about_spoken ||
    problem "the About box was not read as it opened: $(spoken_from $((before + 1)))"
pass_case "the About box's text is in the tree and is read as it opens"

about_closed() { ! tree | grep '^  dialog|' >/dev/null; }
about_closed && problem "the About box is not in the tree"
xdotool key Escape
within 5 about_closed || problem "Escape did not close the About box"
program_running || fail "Escape ended the program"
[ -n "$(program_windows)" ] || problem "the main window went with the About box"
pass_case "Escape closes the About box and only it"

/usr/bin/python3 "$tree_tool" "$(basename "$ZEL_PROGRAM")" link "Download Ondrel Chromaset." ||
    problem "the link has no action"
expect_clean_exit "the link's action"
wait_for_file "$browsed" 5 && grep -F "$PRODUCT_PAGE" "$browsed" >/dev/null ||
    problem "the link's action did not open the product page: $(cat "$browsed" 2>/dev/null)"
pass_case "the link followed through its accessible action opens the product page"

finish
