#!/usr/bin/env bash
# Release check, not run in CI: the end-to-end checks of coming forward and of where the window
# shows (the user's workspace, centred, not moved once painted, kept where the user moved it) under
# the window managers of the common desktops (openbox, mutter, Xfwm4 and, where installed, KWin),
# each on a virtual display of its own, with the time from plug-in or unplug to the window
# restored, on top and active (RUNS times, with another program clicked and typed into just
# before); then native Wayland under nested mutter, Weston and sway where installed. Prints one
# table.
# Usage: tests/desktops/run.sh BUILD_DIR [RUNS]
# KWin, Weston and sway are not installed by ./dev: apt-get install kwin-x11 weston sway.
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
for manager in openbox mutter xfwm4 kwin; do
    if ! "$top/tests/display/start-display.sh" "$state" "$manager" >"$logs/$manager-display.log" 2>&1; then
        rows+=("$(printf '%-10s %s' "$manager" "not run: $(tail -n 1 "$logs/$manager-display.log")")")
        continue
    fi
    results=()
    for name in bring_forward coming_forward typing workspace centred first_frame moved_window; do
        results+=("$(check "$manager-$name" "$top/tests/e2e/$name.sh")")
    done
    timing=$("$top/tests/display/with-display.sh" "$state" bash "$here/measure.sh" "$runs" \
        2>"$logs/$manager-measure.log" | tail -n 1)
    "$top/tests/display/stop-display.sh" "$state" >/dev/null 2>&1
    read -r median p90 max missed <<<"${timing:-- - - -}"
    rows+=("$(printf '%-10s %-14s %-15s %-7s %-10s %-8s %-12s %-13s %9s %7s %7s %7s' "$manager" "${results[@]}" \
        "$median" "$p90" "$max" "$missed")")
done

# Native Wayland: the compositors run nested in a window on an openbox display.
wayland_rows=()
"$top/tests/display/start-display.sh" "$state" openbox >/dev/null 2>&1
for compositor in mutter weston sway; do
    if ! command -v "$compositor" >/dev/null; then
        wayland_rows+=("$(printf '%-10s %s' "$compositor" "not installed")")
        continue
    fi
    wayland_rows+=("$(printf '%-10s %s' "$compositor" \
        "$(check "wayland-$compositor" "$top/tests/e2e/wayland_native.sh" \
            ZEL_COMPOSITOR="$compositor" ZEL_SCREENSHOT_DIR="$logs")")")
done

echo
echo "X11 window managers: end-to-end checks, and plug-in or unplug -> window in front (ms, n=$runs)"
printf '%-10s %-14s %-15s %-7s %-10s %-8s %-12s %-13s %9s %7s %7s %7s\n' manager bring_forward \
    coming_forward typing workspace centred first_frame moved_window \
    median p90 max missed
printf '%s\n' "${rows[@]}"
echo
echo "Native Wayland (GDK_BACKEND=wayland, and the fall-back): whole window, every control"
printf '%s\n' "${wayland_rows[@]}"
echo
echo "logs and screenshots: $logs"
