#!/bin/sh
# Runs a command as on a machine whose udev database holds entries, marked as the instrument, for
# the USB bus names the tests use (as a `udevadm test` run leaves them): libudev reads that
# database even under umockdev's preload. In a mount namespace of its own, over a fresh /run;
# nothing of the machine's changes. Needs root for the namespace, and ends with 77 (skipped)
# without it.
# Usage: planted-udev-database.sh COMMAND [ARG...]
set -u
if [ "$(id -u)" -ne 0 ] || ! unshare --mount --propagation private true 2>/dev/null; then
    echo "skipped: a mount namespace needs root"
    exit 77
fi
exec unshare --mount --propagation private sh -c '
    mount -t tmpfs zel-planted-udev /run || exit 77
    mkdir -p /run/udev/data
    for name in 1-1 1-2 1-3 1-4 1-5 1-6 1-1:1.0; do
        printf "E:ID_ZEL_MERIDAN=1\nE:ID_SERIAL_SHORT=HOST7\n" >"/run/udev/data/+usb:$name"
    done
    exec "$@"' planted-udev-database "$@"
