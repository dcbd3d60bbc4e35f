#!/usr/bin/env bash
# What the agent says when asked why the instrument is or is not found: started with --verbose
# under umockdev's preload with mocked USB devices, it tells that udev is available and, for each
# USB device at start and as devices come and go, its vendor:product and why it counts or not;
# with udev unusable it says so, and why.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/agent_lib.sh"

: "${ZEL_MOCK_USB:?the mock-usb command}"
wrapper=$(command -v umockdev-wrapper) || fail "umockdev-wrapper is missing (Debian package umockdev)"

control="$work/usb-control"
"$ZEL_MOCK_USB" "$control" >"$work/usb.log" 2>&1 &
extra_pids=$!
wait_for_file "$work/usb.log" 5 || fail "mock-usb did not start"
bed=$(sed -n '1s/^UMOCKDEV_DIR=//p' "$work/usb.log")
[ -n "$bed" ] || fail "mock-usb did not name its test bed: $(cat "$work/usb.log")"

answered() { [ "$(wc -l <"$work/usb.log")" -gt "$1" ]; }

# usb COMMAND...: one command to mock-usb, waiting until it is carried out.
usb()
{
    local before
    before=$(wc -l <"$work/usb.log")
    echo "$*" >"$control"
    within 5 answered "$before" || fail "mock-usb did not answer: $*"
    tail -n 1 "$work/usb.log" | grep '^ok ' >/dev/null || fail "mock-usb: $(tail -n 1 "$work/usb.log")"
}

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
# The preload comes before AddressSanitizer's runtime: tell it that the order is intended.
start_program UMOCKDEV_DIR="$bed" ASAN_OPTIONS="verify_asan_link_order=0:${ASAN_OPTIONS:-}" \
    -- "$wrapper" "$ZEL_AGENT" --verbose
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

start_program UMOCKDEV_DIR="$work/no-such-bed" ASAN_OPTIONS="verify_asan_link_order=0:${ASAN_OPTIONS:-}" \
    -- "$wrapper" "$ZEL_AGENT" --verbose
within 10 grep -q "waiting for the instrument" "$work/app.log" || fail "the agent did not start: $(agent_log)"
grep -q "^zel-meridan-agent: driver: udev: not available (.*: .*); only the simulated instrument is seen$" \
    "$work/app.log" || problem "the agent did not say why udev is unavailable: $(agent_log)"
pass_case "with udev unusable, the agent says so and why"
kill -TERM "$app_pid"
expect_clean_exit "SIGTERM" 10
finish
