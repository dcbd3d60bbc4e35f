#!/usr/bin/env bash
# The login agent and the window, as a user meets them: plugging the instrument in brings the
# window up, every time it was dismissed, until the box "Show this dialog in the future." is
# unticked; never a second window, whether the agent, a connection or a start by hand asks.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/agent_lib.sh"

settings_are() { [ "$(settings_value)" = "$1" ]; }

sim disconnect
rm -f "$SETTINGS_FILE"
start_agent

sim connect 4711
expect_one_window "$WINDOW_SECONDS" "meridan-sim connect 4711 with the agent running" &&
    pass_case "with the agent running, meridan-sim connect 4711 shows one window within" \
        "${WINDOW_SECONDS}s"
within "$START_TIMEOUT" one_window || fail "no window at all after the first connection"
first=$(notifier_pids)

# Plugged out and in again while the window is up: the running notifier comes forward by itself.
from=$(log_lines)
sim disconnect
sim connect 4711
wait_for_decision "$from" "instrument connected" || problem "the agent saw no connection"
sleep 1
[ "$(notifier_pids)" = "$first" ] && one_window ||
    problem "a connection with the window up gave $(window_count) window(s) from notifier(s)" \
        "$(notifier_pids | tr '\n' ' ')(first: $first)"
pass_case "a connection while the window is up starts no second notifier"

# A start by hand brings the running window forward and ends with 0.
app_window=$(notifier_windows)
xdotool windowminimize --sync "$app_window" 2>/dev/null || xdotool windowminimize "$app_window"
within 5 is_iconic "$app_window" || fail "the window did not minimise"
status=0
notifier_by_hand || status=$?
[ "$status" -eq 0 ] || problem "the second zel-meridan ended with $status: $(cat "$work/by-hand.log")"
in_front()
{
    ! is_iconic "$app_window" && is_viewable "$app_window" &&
        same_window "$(active_window)" "$app_window"
}
within 2 in_front || problem "the second start did not bring the first window forward"
[ "$(notifier_pids)" = "$first" ] && one_window ||
    problem "after a start by hand: $(window_count) window(s), notifiers $(notifier_pids | tr '\n' ' ')"
pass_case "a zel-meridan started by hand brings the running window forward and ends with 0"

# The same display spelled with a leading zero reaches the same X server: the same window.
other_spelling=":0${DISPLAY#:}"
status=0
DISPLAY=$other_spelling notifier_by_hand 10 || status=$?
[ "$status" -eq 0 ] ||
    problem "a start with DISPLAY=$other_spelling ended with $status: $(tail -n 3 "$work/by-hand.log")"
one_window || problem "with DISPLAY=$other_spelling: $(window_count) window(s)"
pass_case "a start with DISPLAY=$other_spelling brings the window of $DISPLAY forward"

# Such a start asks the running one before it loads the toolkit, and then loads nothing of it.
# LeakSanitizer cannot work under strace.
status=0
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" strace -f -qq -e trace=openat -o "$work/second.trace" \
    bwrap "${sandbox_args[@]}" --bind "$apps" /Applications --die-with-parent \
    "$notifier" >>"$work/by-hand.log" 2>&1 </dev/null || status=$?
[ "$status" -eq 0 ] || problem "the traced second zel-meridan ended with $status"
loaded=$(grep -E 'open(at)?\(.*(libgtk-3|libwx_|libzel-meridan-gui)[^"]*\.so[^"]*".* = [0-9]+$' \
    "$work/second.trace" || true)
[ -z "$loaded" ] || problem "the second start loaded the toolkit: $(echo "$loaded" | head -n 2)"
grep -q 'openat(' "$work/second.trace" || problem "strace recorded nothing of the second start"
pass_case "a second start loads no toolkit"

# Dismissed, then plugged out and in: it comes back.
dismiss_window
sim disconnect
sim connect 4711
expect_one_window "$WINDOW_SECONDS" "after dismissing, disconnect and connect" &&
    pass_case "a dismissed window comes back on the next connection"
within "$START_TIMEOUT" one_window || fail "no window after the reconnection"

# Unticking the box: the next connection starts nothing.
app_window=$(notifier_windows)
click_on checkbox
within 2 settings_are 0 || fail "unticking the box wrote \"$(settings_value)\""
dismiss_window
from=$(log_lines)
sim disconnect
sim connect 4711
wait_for_decision "$from" "asked not to show" ||
    problem "the agent did not decide on the unticked box: $(tail -n +$((from + 1)) "$work/app.log")"
sleep 1
no_notifier || problem "a connection with the box unticked started $(notifier_count) notifier(s)"
pass_case "with the box unticked a connection starts nothing"

# Ticked again in a window started by hand: connections show it again.
notifier_by_hand 200 &
hand=$!
within "$START_TIMEOUT" one_window || fail "the notifier started by hand shows no window"
app_window=$(notifier_windows)
sleep 0.5
click_on checkbox
within 2 settings_are 1 || fail "ticking the box wrote \"$(settings_value)\""
dismiss_window
wait "$hand" || problem "the notifier started by hand ended with $?"
sim disconnect
sim connect 4711
expect_one_window "$WINDOW_SECONDS" "after ticking the box again" &&
    pass_case "ticking the box again makes the next connection show the window"
within "$START_TIMEOUT" one_window || fail "no window after ticking the box again"
dismiss_window

# A notifier that the agent did not start (from the menu, a terminal) is seen by its lock.
notifier_by_hand 200 &
hand=$!
within "$START_TIMEOUT" one_window || fail "the notifier started by hand shows no window"
by_hand=$(notifier_pids)
from=$(log_lines)
sim disconnect
sim connect 4711
wait_for_decision "$from" "runs already" ||
    problem "the agent did not see the running notifier: $(tail -n +$((from + 1)) "$work/app.log")"
sleep 1
[ "$(notifier_pids)" = "$by_hand" ] && one_window ||
    problem "a connection with a notifier started by hand gave $(window_count) window(s)"
pass_case "a connection while a notifier started by hand runs starts no second one"
dismiss_window
wait "$hand" || problem "the notifier started by hand ended with $?"

program_running || problem "the agent ended: $(agent_log)"
finish
