#!/usr/bin/env bash
# Without XDG_RUNTIME_DIR (a container, a shell after su) meridan-sim and the program still meet
# in the user's private folder: a connection made then shows in the window as it does with the
# variable set. The machine's /run/user is hidden, so the fall-back in the user's cache is taken.
source "$(dirname "$0")/lib.sh"

# The window connected, as it looks with XDG_RUNTIME_DIR set.
sim connect 4711
start_program
wait_for_window
screenshot "$work/reference.png"
stop_program
sim disconnect

[ -d /run/user ] && sandbox_args+=(--tmpfs /run/user)
sandboxed_sim() { bwrap "${sandbox_args[@]}" --die-with-parent env -u XDG_RUNTIME_DIR "$ZEL_SIM" "$@"; }
start_program -u XDG_RUNTIME_DIR
wait_for_window
screenshot "$work/before.png"
[ "$(differing_pixels "$work/reference.png" "$work/before.png")" -gt 0 ] ||
    fail "the window shows the instrument connected before meridan-sim connected it"
sandboxed_sim connect 4711 || fail "meridan-sim connect failed without XDG_RUNTIME_DIR"
[ "$(sandboxed_sim status)" = "connected 4711" ] || problem "meridan-sim status: $(sandboxed_sim status)"
[ -f "$HOME/.cache/zel-meridan/zel-meridan-sim/state" ] ||
    problem "no state in the user's cache folder: $(ls -R "$HOME/.cache" 2>&1 | head -n 5)"
shows_connected()
{
    screenshot "$work/now.png"
    [ "$(differing_pixels "$work/reference.png" "$work/now.png")" -eq 0 ]
}
within 5 shows_connected ||
    problem "the window does not show the connection made without XDG_RUNTIME_DIR" \
        "($(differing_pixels "$work/reference.png" "$work/now.png") pixels differ)"
pass_case "meridan-sim connect without XDG_RUNTIME_DIR shows in the window"
finish
