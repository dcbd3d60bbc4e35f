#!/usr/bin/env bash
# The agent's own life: a start with the instrument already connected shows the window; a storm
# of plug-ins gives one notifier; a notifier that crashes on start is not restarted in a loop;
# idle, the agent sleeps and stays small; SIGTERM, SIGINT and SIGHUP end it with 0, leaving nothing
# behind; a reader of its --verbose that goes away does not end it.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/agent_lib.sh"

# The simulated instrument's own state is there from the first plug-in on.
sim connect 4711
sim disconnect
rm -f "$SETTINGS_FILE"
private_files >"$work/files-before"

# The main thread's context switches (voluntary and not) so far.
switches()
{
    awk '/^(non)?voluntary_ctxt_switches:/ { n += $2 } END { print n }' "/proc/$app_pid/status"
}

start_agent
# Idle: no periodic wake-up on the main thread (it waits in poll()), and small.
sleep 1
before=$(switches)
sleep 3
after=$(switches)
[ $((after - before)) -le 1 ] ||
    problem "the idle agent's main thread woke $((after - before)) times in 3s"
if [ "${ZEL_SANITIZED:-0}" = 0 ]; then
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$app_pid/status")
    [ "$rss" -lt 8192 ] || problem "the idle agent's resident memory is ${rss} kB, not under 8 MB"
    note "idle agent: VmRSS $rss kB"
fi
pass_case "idle, the agent's main thread does not wake up and the agent stays under 8 MB"

# A storm of plug-ins: one notifier at most at any moment, one window in the end.
most=0
for _ in $(seq 1 30); do
    sim connect 4711
    sim disconnect
    count=$(notifier_count)
    [ "$count" -gt "$most" ] && most=$count
done
sim connect 4711
within "$START_TIMEOUT" one_window || problem "no window after the storm"
for _ in $(seq 1 10); do
    count=$(notifier_count)
    [ "$count" -gt "$most" ] && most=$count
    sleep 0.1
done
[ "$most" -le 1 ] || problem "the storm had $most notifiers running at once"
[ "$(window_count)" -eq 1 ] || problem "the storm left $(window_count) windows"
pass_case "a storm of 30 plug-ins gives one notifier and one window"
dismiss_window

# SIGTERM ends it with 0.
kill -TERM "$app_pid"
expect_clean_exit "SIGTERM" 10
no_notifier || problem "ending the agent started a notifier"
pass_case "SIGTERM ends the agent with status 0"

# Started with the instrument connected: the window comes at once; SIGINT ends it with 0.
start_agent
expect_one_window "$WINDOW_SECONDS" "a start with the instrument connected" &&
    pass_case "an agent started with the instrument connected shows the window"
within "$START_TIMEOUT" one_window || fail "no window for a start with the instrument connected"
dismiss_window
kill -INT "$app_pid"
expect_clean_exit "SIGINT" 10
pass_case "SIGINT ends the agent with status 0"

sim disconnect
# A session's end may send SIGHUP: it ends the agent with 0 as well.
start_agent
kill -HUP "$app_pid"
expect_clean_exit "SIGHUP" 10
pass_case "SIGHUP ends the agent with status 0"

# A reader of --verbose that goes away ("... --verbose 2>&1 | head -1") leaves the agent running:
# the lines after the first go nowhere, and a plug-in still brings the window.
mkfifo "$work/verbose"
head -n 1 "$work/verbose" >"$work/first-line" &
reader=$!
start_program -- /bin/sh -c 'exec "$0" --verbose 2>"$1"' "$ZEL_AGENT" "$work/verbose"
wait "$reader" || true
sim connect 4711
within "$START_TIMEOUT" one_window || problem "no window once the reader of --verbose had gone"
program_running || problem "the agent ended once the reader of --verbose had gone"
[ -s "$work/first-line" ] || problem "the reader of --verbose got no line"
dismiss_window
sim disconnect
kill -TERM "$app_pid"
expect_clean_exit "SIGTERM once the reader of --verbose had gone" 10
rm -f "$work/verbose"
pass_case "an agent whose --verbose reader has gone keeps running and brings the window"

# A FIFO put at the lock path neither hangs the agent nor keeps its signals from it: the
# notifier runs unguarded rather than not at all.
display_key=${DISPLAY%%.*}
lock="$XDG_RUNTIME_DIR/zel-meridan-${display_key//:/%3A}.lock"
mkfifo "$lock"
start_agent
sim connect 4711
within "$START_TIMEOUT" one_window || problem "no window with a FIFO at the lock path"
dismiss_window
sim disconnect
kill -TERM "$app_pid"
expect_clean_exit "SIGTERM with a FIFO at the lock path" 10
# The window it started moved the FIFO aside, kept as it was, and made the lock again.
[ -p "$lock.aside" ] || problem "the FIFO at the lock path was not moved aside"
rm -f "$lock" "$lock.aside"
pass_case "a FIFO at the lock path neither hangs the agent nor keeps SIGTERM from it"

private_files >"$work/files-after"
cmp -s "$work/files-before" "$work/files-after" ||
    problem "files left behind: $(comm -13 "$work/files-before" "$work/files-after")"
pass_case "the agent and its notifiers leave no file behind in the home, settings, runtime or" \
    "temporary folders"

# A notifier that crashes on start: a copy of the agent in a bundle of its own whose notifier
# records its start and dies. Each connection starts it at most once; nothing restarts it.
bundle="$work/Crashing.app/Contents"
mkdir -p "$bundle/MacOS"
cp "$(readlink -f "$ZEL_AGENT")" "$bundle/MacOS/zel-meridan-agent"
ln -s "$(dirname "$notifier")/../Frameworks" "$bundle/Frameworks"
cat >"$bundle/MacOS/zel-meridan" <<SCRIPT
#!/bin/sh
echo started >>"$work/crashes"
kill -SEGV \$\$
SCRIPT
chmod +x "$bundle/MacOS/zel-meridan"
starts() { if [ -f "$work/crashes" ]; then wc -l <"$work/crashes"; else echo 0; fi; }
started_at_least() { [ "$(starts)" -ge "$1" ]; }
start_program -- "$bundle/MacOS/zel-meridan-agent" --verbose
within 10 grep -q "waiting for the instrument" "$work/app.log" || fail "the copied agent did not start"
for connection in 1 2 3; do
    sim connect 4711
    within 5 started_at_least "$connection" || problem "connection $connection started nothing"
    sleep 1
    sim disconnect
done
sleep 1
[ "$(starts)" -eq 3 ] || problem "3 connections started a crashing notifier $(starts) times"
grep -q "ended by signal 11" "$work/app.log" || problem "the agent did not see the crash: $(agent_log)"
program_running || problem "the agent ended after the crashes"
pass_case "a notifier that crashes on start is started once per connection and not restarted"
kill -TERM "$app_pid"
expect_clean_exit "SIGTERM after the crashes" 10
finish
