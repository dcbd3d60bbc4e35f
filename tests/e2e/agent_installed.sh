#!/usr/bin/env bash
# The installed agent: its autostart entry is valid and can be switched off by the desktop, and
# the command line it names, started as the desktop starts it at login, brings the installed
# window up on a connection until the box is unticked.
# Environment: ZEL_PREFIX.
source "$(dirname "$0")/lib.sh"
: "${ZEL_PREFIX:?the installation prefix}"
ZEL_AGENT="$ZEL_PREFIX/bin/zel-meridan-agent"
source "$(dirname "$0")/agent_lib.sh"

bundle="$ZEL_PREFIX/lib/zel-meridan/ZEL Meridan.app"
entry="$ZEL_PREFIX/etc/xdg/autostart/zel-meridan-agent.desktop"
[ -x "$bundle/Contents/MacOS/zel-meridan-agent" ] || problem "no agent in the installed bundle"
[ -x "$ZEL_AGENT" ] || problem "no bin/zel-meridan-agent"
[ "$(readlink -f "$ZEL_AGENT")" = "$(readlink -f "$bundle/Contents/MacOS/zel-meridan-agent")" ] ||
    problem "bin/zel-meridan-agent is not the bundle's agent"
[ "$notifier" = "$(readlink -f "$bundle/Contents/MacOS/zel-meridan")" ] ||
    problem "the agent's notifier would be $notifier"
driver=$(ldd "$(readlink -f "$ZEL_AGENT")" | sed -n 's/^[[:space:]]*libMeridan\.so => \(.*\) (0x.*/\1/p')
[ "$(readlink -f "$driver")" = "$(readlink -f "$bundle/Contents/Frameworks/libMeridan.so")" ] ||
    problem "the installed agent loads the driver from \"$driver\""
pass_case "the agent is installed in the bundle, with a bin/ command and the bundle's driver"

[ -f "$entry" ] || fail "no autostart entry at $entry"
validation=$(desktop-file-validate "$entry" 2>&1) || problem "desktop-file-validate: $validation"
[ -z "$validation" ] || problem "desktop-file-validate has remarks: $validation"
for line in "Type=Application" "NoDisplay=true" "X-GNOME-Autostart-enabled=true"; do
    grep -qxF "$line" "$entry" || problem "the autostart entry has no $line"
done
grep -qxF "Exec=\"$ZEL_PREFIX/bin/zel-meridan-agent\"" "$entry" ||
    problem "the autostart entry does not start the installed agent: $(grep ^Exec= "$entry")"
pass_case "the autostart entry is valid, hidden from menus and can be switched off"

# The Exec value as the desktop reads it: one level of backslashes for the file's own escapes,
# then the quoting of a command line.
exec_value=$(sed -n 's/^Exec=//p' "$entry" | sed 's/\\\\/\\/g')
eval "command=($exec_value)"
sim disconnect
rm -f "$SETTINGS_FILE"
start_program -- "${command[@]}" --verbose
within 10 grep -q "waiting for the instrument" "$work/app.log" ||
    fail "the entry's command did not start the agent: $(agent_log)"
sim connect 4711
expect_one_window "$WINDOW_SECONDS" "the installed agent, on meridan-sim connect 4711" &&
    pass_case "the agent started by the entry's command shows the installed window on a connection"
within "$START_TIMEOUT" one_window || fail "no window from the installed agent"
app_window=$(notifier_windows)
click_on checkbox
settings_are() { [ "$(settings_value)" = "$1" ]; }
within 2 settings_are 0 || fail "unticking the box wrote \"$(settings_value)\""
dismiss_window
from=$(log_lines)
sim disconnect
sim connect 4711
wait_for_decision "$from" "asked not to show" || problem "the agent did not decide: $(agent_log)"
sleep 1
no_notifier || problem "with the box unticked the installed agent started a notifier"
pass_case "once the box is unticked, the installed agent starts nothing"
kill -TERM "$app_pid"
expect_clean_exit "SIGTERM" 10
finish
