#!/usr/bin/env bash
# On a Wayland desktop that also has an X server, the program opens on X11, where its window
# can stay above the others, and what it starts inherits nothing of that choice. The Wayland
# display here is a socket that records every client and never answers: a program that chose
# Wayland would connect to it and wait there.
# Environment: ZEL_FAKE_WAYLAND (the fake-wayland-socket command).
source "$(dirname "$0")/lib.sh"

: "${ZEL_FAKE_WAYLAND:?the fake-wayland-socket command}"
socket_name=wayland-zel-test
clients="$work/wayland-clients"
"$ZEL_FAKE_WAYLAND" "$XDG_RUNTIME_DIR/$socket_name" "$clients" &
extra_pids=$!
within 5 test -S "$XDG_RUNTIME_DIR/$socket_name" || fail "the fake Wayland socket did not open"

launched="$work/launched"
make_bundle "$apps/$SUITE_PRIMARY" "$launched"

start_program -u GDK_BACKEND "WAYLAND_DISPLAY=$socket_name"
wait_for_window
check_main_window
[ ! -e "$clients" ] || problem "the program connected to the Wayland display"
click_on link
expect_clean_exit "the Launch link"
wait_for_file "$launched" 5 || fail "the suite was not started"
sleep 0.2
grep -qx "GDK_BACKEND=unset" "$launched" ||
    problem "the suite inherited the back-end choice: $(grep GDK_BACKEND "$launched")"
pass_case "with WAYLAND_DISPLAY and DISPLAY set the program opens on X11, and the suite it" \
    "starts inherits no GDK_BACKEND"

# The user's own choice stands: with GDK_BACKEND=wayland the program goes to the Wayland
# display (and waits there for an answer that never comes). This also shows that the socket
# above is where the toolkit would have gone.
start_program "GDK_BACKEND=wayland" "WAYLAND_DISPLAY=$socket_name"
within "$START_TIMEOUT" test -s "$clients" ||
    problem "with GDK_BACKEND=wayland the program did not connect to the Wayland display"
[ -z "$(program_windows)" ] || problem "with GDK_BACKEND=wayland the program opened an X window"
stop_program
pass_case "GDK_BACKEND=wayland, the user's choice, is kept"
finish
