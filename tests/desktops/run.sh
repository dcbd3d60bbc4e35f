#!/usr/bin/env bash
# Release check, not run in CI: the end-to-end checks of coming forward and of where the window
# shows (the user's workspace, centred, not moved once painted, kept where the user moved it)
# under the window managers of the common desktops (openbox, mutter, Xfwm4 and, where installed,
# KWin and gnome-shell), each on a virtual display of its own, with the time from plug-in or
# unplug to the window in front
# (RUNS times, with another program clicked and typed into just before): restored and on top
# while the user types on (busy), and active as well once the user has been idle (idle); then
# native Wayland under nested mutter, Weston and sway where installed. Prints one table.
# Usage: tests/desktops/run.sh BUILD_DIR [RUNS]
# KWin, gnome-shell, Weston and sway are not installed by ./dev:
# apt-get install kwin-x11 gnome-shell weston sway xwayland.
set -u
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=$(cd "${1:?usage: run.sh BUILD_DIR [RUNS]}" && pwd)
runs=${2:-20}

export ZEL_SOURCE_DIR=$top
export ZEL_PROGRAM="$build/ZEL Meridan.app/Contents/MacOS/zel-meridan"
export ZEL_AGENT="$build/ZEL Meridan.app/Contents/MacOS/zel-meridan-agent"
export ZEL_SIM=$build/meridan-sim
export ZEL_FORWARD_PROBE=$build/tests/desktops/forward-probe
export ZEL_FIRST_FRAME=$build/tests/e2e/first-frame
export ZEL_TEXT_RECORDER=$build/tests/e2e/text-recorder
export ZEL_USER_IDLE=$build/tests/e2e/user-idle
export ZEL_AGENT_WINDOW_SECONDS=1
[ -x "$ZEL_FORWARD_PROBE" ] || { echo "build $build first (forward-probe)" >&2; exit 1; }

logs=$(mktemp -d)
state=$(mktemp -d)
trap '"$top/tests/display/stop-display.sh" "$state" >/dev/null 2>&1; rm -rf "$state"' EXIT

# One script on the display: "pass" or "FAIL", its output kept in the logs folder.
check()
{
    local label=$1 script=$2
    shift 2
    if env "$@" "$top/tests/display/with-display.sh" "$state" bash "$script" \
        >"$logs/$label.log" 2>&1; then
        echo pass
    else
        echo FAIL
    fi
}

rows=()
for manager in openbox mutter xfwm4 kwin gnome-shell; do
    if ! "$top/tests/display/start-display.sh" "$state" "$manager" >"$logs/$manager-display.log" 2>&1; then
        rows+=("$(printf '%-12s %s' "$manager" "not run: $(tail -n 1 "$logs/$manager-display.log")")")
        continue
    fi
    results=()
    for name in bring_forward coming_forward typing workspace centred first_frame moved_window; do
        results+=("$(check "$manager-$name" "$top/tests/e2e/$name.sh")")
    done
    timings=()
    for mode in busy idle; do
        timing=$("$top/tests/display/with-display.sh" "$state" bash "$here/measure.sh" "$runs" \
            "$mode" 2>"$logs/$manager-measure-$mode.log" | tail -n 1)
        read -r median p90 max missed <<<"${timing:-- - - -}"
        timings+=("$median/$p90/$missed")
    done
    "$top/tests/display/stop-display.sh" "$state" >/dev/null 2>&1
    rows+=("$(printf '%-12s %-14s %-15s %-7s %-10s %-8s %-12s %-13s %18s %18s' "$manager" \
        "${results[@]}" "${timings[@]}")")
done

# Native Wayland: the compositors run nested in a window on an openbox display.
wayland_rows=()
"$top/tests/display/start-display.sh" "$state" openbox >/dev/null 2>&1
for compositor in mutter weston sway; do
    if ! command -v "$compositor" >/dev/null; then
        wayland_rows+=("$(printf '%-12s %s' "$compositor" "not installed")")
        continue
    fi
    wayland_rows+=("$(printf '%-12s %s' "$compositor" \
        "$(check "wayland-$compositor" "$top/tests/e2e/wayland_native.sh" \
            ZEL_COMPOSITOR="$compositor" ZEL_SCREENSHOT_DIR="$logs")")")
done

echo
echo "X11 window managers: end-to-end checks, and plug-in or unplug -> window in front"
echo "(median/p90/missed of $runs, ms; busy: on top without the focus; idle: on top and active)"
printf '%-12s %-14s %-15s %-7s %-10s %-8s %-12s %-13s %18s %18s\n' manager bring_forward \
    coming_forward typing workspace centred first_frame moved_window busy idle
printf '%s\n' "${rows[@]}"
echo
echo "Native Wayland (GDK_BACKEND=wayland, and the fall-back): whole window, every control"
printf '%s\n' "${wayland_rows[@]}"
echo
echo "logs and screenshots: $logs"
