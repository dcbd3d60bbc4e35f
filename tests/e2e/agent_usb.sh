#!/usr/bin/env bash
# What the agent says when asked why the instrument is or is not found: started with --verbose
# under umockdev's preload with mocked USB devices, it tells that udev is available and, for each
# USB device at start and as devices come and go, its vendor:product and why it counts or not;
# with udev unusable it says so, and why.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/agent_lib.sh"

start_mock_usb

# said LINE: the agent's log has LINE, whole.
said() { grep -qxF -- "zel-meridan-agent: driver: $1" "$work/app.log"; }

expect_said()
{
    within 5 said "$1" || problem "the agent did not say \"$1\": $(agent_log)"
}

# No window is wanted here: the decisions are not what this is about.
mkdir -p "$(dirname "$SETTINGS_FILE")"
printf 'ShowInFuture=0\n' >"$SETTINGS_FILE"
sim disconnect

usb add 1-1 U7734
usb add-unmarked 1-2 K1
start_mocked "$bed" "$ZEL_AGENT" --verbose
within 10 grep -q "waiting for the instrument" "$work/app.log" || fail "the agent did not start: $(agent_log)"
expect_said "udev: available; USB devices are looked at now and followed as they come and go"
expect_said "USB device zel-mock-1-1 (1209:0001): counts as the instrument (ID_ZEL_MERIDAN=1), serial U7734"
expect_said "USB device zel-mock-1-2 (1209:0001): does not count: udev does not give it ID_ZEL_MERIDAN=1 (no rule names its vendor:product)"
pass_case "at start: udev available, each USB device with its vendor:product and why it counts or not"

usb add 1-3 Q1
expect_said "USB device zel-mock-1-3 (1209:0001): counts as the instrument (ID_ZEL_MERIDAN=1), serial Q1"
usb remove 1-3
# Its vendor:product is told when the announcement still finds it.
removed() { grep -qxE -- "zel-meridan-agent: driver: USB device zel-mock-1-3( \(1209:0001\))?: removed" "$work/app.log"; }
within 5 removed || problem "the agent did not tell the removal: $(agent_log)"
pass_case "a device plugged in and out is told as it comes and goes"
kill -TERM "$app_pid"
expect_clean_exit "SIGTERM" 10

start_mocked "$work/no-such-bed" "$ZEL_AGENT" --verbose
within 10 grep -q "waiting for the instrument" "$work/app.log" || fail "the agent did not start: $(agent_log)"
grep -q "^zel-meridan-agent: driver: udev: not available (.*: .*); only the simulated instrument is seen$" \
    "$work/app.log" || problem "the agent did not say why udev is unavailable: $(agent_log)"
pass_case "with udev unusable, the agent says so and why"
kill -TERM "$app_pid"
expect_clean_exit "SIGTERM" 10
finish
