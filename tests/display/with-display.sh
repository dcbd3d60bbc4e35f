#!/usr/bin/env bash
# Runs a command on the display that start-display.sh started, with a private home, settings
# and runtime folder, so that no test reads or writes the user's own and no test sees another's;
# ZEL_GTK_FONT, when set, is the desktop's default font in those settings ("Sans 14").
# Usage: with-display.sh STATE_DIR COMMAND [ARG...]
set -u
state=$1
shift
mapfile -t display_env < <("$(dirname "$0")/display-env.sh" "$state")
[ ${#display_env[@]} -gt 0 ] || exit 1
export "${display_env[@]}"
unset WAYLAND_DISPLAY
export GDK_BACKEND=x11 NO_AT_BRIDGE=1

private=$(mktemp -d)
mkdir -p "$private/home" "$private/config" "$private/runtime"
chmod 700 "$private/runtime"
export HOME="$private/home" XDG_CONFIG_HOME="$private/config" XDG_RUNTIME_DIR="$private/runtime"
export TMPDIR="$private"
# The desktop's default font, as a user's GTK settings set it.
if [ -n "${ZEL_GTK_FONT:-}" ]; then
    mkdir -p "$private/config/gtk-3.0"
    printf '[Settings]\ngtk-font-name=%s\n' "$ZEL_GTK_FONT" >"$private/config/gtk-3.0/settings.ini"
fi
"$@"
status=$?
rm -rf "$private"
exit $status
