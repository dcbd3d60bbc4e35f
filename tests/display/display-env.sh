#!/usr/bin/env bash
# Prints what a program needs to reach the display that start-display.sh started, one NAME=VALUE
# a line: DISPLAY, and DBUS_SESSION_BUS_ADDRESS when the display has a session bus. For `env` or
# `export`; fails when no display is running.
# Usage: display-env.sh STATE_DIR
set -eu
state=$1
[ -s "$state/display" ] || { echo "no test display is running ($state)" >&2; exit 1; }
echo "DISPLAY=$(cat "$state/display")"
if [ -s "$state/bus" ]; then
    echo "DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$state/bus")"
fi
