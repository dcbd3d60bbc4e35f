#!/usr/bin/env bash
# The commands' conventions, without a display: --help and --version answer on standard output
# with status 0 and nothing on standard error; anything else they do not take is status 2 with
# a message on standard error and nothing on standard output; an answer that cannot be written
# is a failure. mock-usb takes no option for the name of the FIFO it makes.
# Environment: ZEL_PROGRAM, ZEL_AGENT, ZEL_SIM, ZEL_MOCK_USB (as built, or installed but for
# mock-usb, a test tool: empty to leave it out), ZEL_VERSION.
set -euo pipefail
: "${ZEL_PROGRAM:?}" "${ZEL_AGENT:?}" "${ZEL_SIM:?}" "${ZEL_MOCK_USB?}" "${ZEL_VERSION:?}"
unset DISPLAY WAYLAND_DISPLAY

source "$(dirname "$0")/lib.sh"
# The commands run in a folder of their own, which must stay empty.
mkdir "$work/cwd"

# expect STATUS OUT ERR COMMAND...: OUT and ERR are "empty", "text" or "=<exact text>".
expect() {
    local status=$1 out=$2 err=$3
    shift 3
    local got=0
    (cd "$work/cwd" && "$@") >"$work/out" 2>"$work/err" </dev/null || got=$?
    [ "$got" -eq "$status" ] || problem "$* ended with $got, not $status"
    for stream in out err; do
        local want=${!stream}
        case $want in
        empty) [ ! -s "$work/$stream" ] || problem "$* wrote on std$stream: $(head -c 200 "$work/$stream")" ;;
        text) [ -s "$work/$stream" ] || problem "$* wrote nothing on std$stream" ;;
        =*) [ "$(cat "$work/$stream")" = "${want#=}" ] ||
            problem "$* wrote \"$(cat "$work/$stream")\" on std$stream, not \"${want#=}\"" ;;
        esac
    done
}

for command in "$ZEL_PROGRAM" "$ZEL_AGENT" "$ZEL_SIM"; do
    name=$(basename "$command")
    expect 0 text empty "$command" --help
    expect 0 "=$name $ZEL_VERSION" empty "$command" --version
    for wrong in --no-such-option -x --help=yes "--help --version" "--version extra"; do
        # shellcheck disable=SC2086 # the cases with two words are two arguments
        expect 2 empty text "$command" $wrong
    done
    for option in --help --version; do
        full=0
        "$command" $option >/dev/full 2>/dev/null || full=$?
        [ "$full" -eq 1 ] || problem "$name $option ended with $full writing to a full device"
    done
done
# --help is an answer only on its own, also beside --verbose.
expect 2 empty text "$ZEL_AGENT" --verbose --help
expect 2 empty text "$ZEL_PROGRAM" --verbose --help
pass_case "--help and --version answer, other arguments are refused"

# Without a display the program says so in one line, naming what it tried, and ends with the
# status its man page gives. Its lock goes to a runtime folder of the test's.
free_display=
for number in $(seq 4000 4100); do
    if [ ! -e "/tmp/.X11-unix/X$number" ] && ! grep -qF "@/tmp/.X11-unix/X$number" /proc/net/unix; then
        free_display=:$number
        break
    fi
done
mkdir -m 0700 "$work/runtime"
for display in unset "$free_display"; do
    if [ "$display" = unset ]; then
        set -- env -u DISPLAY
    else
        set -- env DISPLAY="$display"
    fi
    expect 3 empty text "$@" XDG_RUNTIME_DIR="$work/runtime" "$ZEL_PROGRAM"
    [ "$(wc -l <"$work/err")" -eq 1 ] || problem "without a display ($display): $(cat "$work/err")"
    described=$([ "$display" = unset ] && echo "DISPLAY unset" || echo "DISPLAY=\"$display\"")
    grep -qF "zel-meridan: cannot open a display ($described, WAYLAND_DISPLAY unset)" "$work/err" ||
        problem "without a display ($display): $(cat "$work/err")"
done
pass_case "without a display: one line naming the display, status 3"

if [ -n "$ZEL_MOCK_USB" ]; then
    expect 0 text empty "$ZEL_MOCK_USB" --help
    expect 2 empty text "$ZEL_MOCK_USB" --no-such-option
fi
[ -z "$(ls -A "$work/cwd")" ] || problem "a command made $(ls -A "$work/cwd")"
pass_case "${ZEL_MOCK_USB:+mock-usb --help answers; }no command made a file where it ran"

[ "$problems" -eq 0 ]
