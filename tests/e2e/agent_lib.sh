# Shared by the agent's end-to-end scripts (sourced after lib.sh). The agent runs in the sandbox
# as "the program" (app_pid); the notifiers it starts are found by their executable and by the
# display and runtime folder of this test, so that programs of other tests never count.
#
# Environment: ZEL_AGENT (the agent to start), ZEL_AGENT_WINDOW_SECONDS (how soon a started
# window must show: longer under the sanitizers).

: "${ZEL_AGENT:?the agent to test}"
readonly WINDOW_SECONDS=${ZEL_AGENT_WINDOW_SECONDS:-1}
notifier="$(dirname "$(readlink -f "$ZEL_AGENT")")/zel-meridan"
readonly notifier

# The notifier processes of this test, one pid a line. The executable is compared by the shell
# itself (-ef: the same file): a command per process of a busy machine made each call take most of
# a second.
notifier_pids()
{
    local entry
    for entry in /proc/[0-9]*; do
        [[ "$entry/exe" -ef "$notifier" ]] || continue
        tr '\0' '\n' <"$entry/environ" 2>/dev/null | grep -qxF "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR" &&
            echo "${entry#/proc/}"
    done
    return 0
}

notifier_count() { notifier_pids | wc -l; }

# The visible normal windows titled TITLE of every notifier of this test, one id a line.
notifier_windows()
{
    local pid window
    for pid in $(notifier_pids); do
        for window in $(xdotool search --all --onlyvisible --pid "$pid" --name "^${TITLE}\$" 2>/dev/null); do
            xprop -id "$window" _NET_WM_WINDOW_TYPE 2>/dev/null | grep _NET_WM_WINDOW_TYPE_NORMAL >/dev/null &&
                echo "$window"
        done
    done
    return 0
}

window_count() { notifier_windows | wc -l; }

one_window() { [ "$(window_count)" -eq 1 ]; }

no_notifier() { [ "$(notifier_count)" -eq 0 ]; }

# Waits up to SECONDS for exactly one notifier window; sets app_window to it.
expect_one_window()
{
    local seconds=$1 what=$2
    if within "$seconds" one_window; then
        app_window=$(notifier_windows)
        return 0
    fi
    problem "$what: $(window_count) window(s) after ${seconds}s, not one" \
        "($(notifier_count) notifier process(es))"
    return 1
}

# Dismisses the notifier's window with Return and waits until no notifier runs.
dismiss_window()
{
    app_window=$(notifier_windows | head -n 1)
    [ -n "$app_window" ] || fail "no window to dismiss"
    focus_window
    xdotool key Return
    within 10 no_notifier || fail "the notifier did not end when its window was dismissed"
}

# notifier_by_hand [SECONDS]: starts the notifier as a user would by hand, in the sandbox, and
# waits for it; its status (124 when it did not end within SECONDS, START_TIMEOUT by default).
notifier_by_hand()
{
    local status=0
    timeout "${1:-$START_TIMEOUT}" bwrap "${sandbox_args[@]}" --bind "$apps" /Applications --die-with-parent \
        "$notifier" >>"$work/by-hand.log" 2>&1 </dev/null || status=$?
    return $status
}

agent_log() { cat "$work/app.log"; }

# Waits until the agent's log has grown by a line matching PATTERN after line FROM.
wait_for_decision()
{
    local from=$1 pattern=$2
    within 10 sh -c "tail -n +$((from + 1)) '$work/app.log' | grep -q -- '$pattern'"
}

log_lines() { wc -l <"$work/app.log"; }

start_agent()
{
    start_program -- "$ZEL_AGENT" --verbose "$@"
    within 10 grep -q "waiting for the instrument" "$work/app.log" ||
        fail "the agent did not start: $(agent_log)"
}

stop_notifiers()
{
    local pids
    pids=$(notifier_pids)
    [ -n "$pids" ] || return 0
    # shellcheck disable=SC2086
    kill $pids 2>/dev/null || true
    within 10 no_notifier || {
        # shellcheck disable=SC2086
        kill -9 $pids 2>/dev/null || true
    }
}

agent_cleanup()
{
    stop_notifiers
    cleanup
}
trap agent_cleanup EXIT
