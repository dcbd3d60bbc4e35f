#!/usr/bin/env bash
# Starts a virtual X display and a window manager for the GUI tests.
# Usage: start-display.sh STATE_DIR [WINDOW_MANAGER [MONITORS]]
# WINDOW_MANAGER is openbox (the default), mutter, xfwm4, or kwin (kwin_x11) or gnome-shell, which
# ./dev does not install.
# MONITORS is one (the default: Xvfb, one 1280x1024 monitor) or two: Xorg with the dummy video
# driver (as root), a primary 1280x1024 monitor at 0,0 and another at 1280,0. Xvfb cannot make
# two: it has one RandR output, and GDK makes one monitor of each output.
# Writes STATE_DIR/display (":N"), STATE_DIR/xvfb.pid and STATE_DIR/wm.pid, and with a session bus
# STATE_DIR/bus (its address) and STATE_DIR/bus.pid.
set -eu
state=$1
manager=${2:-openbox}
monitors=${3:-one}
case $manager in
    openbox) wm_command=(openbox --sm-disable) ;;
    # Without a compositor, as on Xvfb there is nothing to composite with.
    mutter) wm_command=(mutter --x11 --replace --sm-disable) ;;
    xfwm4) wm_command=(xfwm4 --replace --compositor=off --sm-client-disable) ;;
    kwin) wm_command=(kwin_x11 --replace) ;;
    # Without the machine's logind, which it would find by its folder and then want on a system bus.
    gnome-shell) wm_command=(bwrap --dev-bind / / --tmpfs /run/systemd gnome-shell --x11 --replace) ;;
    *) echo "unknown window manager: $manager" >&2; exit 2 ;;
esac
command -v "${wm_command[0]}" >/dev/null || { echo "${wm_command[0]} is not installed" >&2; exit 1; }
mkdir -p "$state"
rm -f "$state/display" "$state/xvfb.pid" "$state/wm.pid" "$state/displayfd" "$state/bus" \
    "$state/bus.pid" "$state/window-manager"

# A session bus of the display's own, as a desktop session has one. Without it the first GTK
# program on the display starts one through X itself, which outlives it and keeps a tracing
# parent (strace -f) waiting: what a test saw depended on whether it came first. The services it
# starts on demand get a home of their own here, never the user's.
mkdir -p "$state/bus-home"
chmod 700 "$state/bus-home"
if command -v dbus-daemon >/dev/null; then
    HOME="$state/bus-home" XDG_CONFIG_HOME="$state/bus-home/.config" \
        XDG_RUNTIME_DIR="$state/bus-home" \
        dbus-daemon --session --fork --nosyslog --print-address=4 --print-pid=5 \
        4>"$state/bus" 5>"$state/bus.pid" </dev/null >/dev/null 2>&1 ||
        rm -f "$state/bus" "$state/bus.pid"
fi

# The X server picks a free display itself and reports its number on the descriptor given.
exec 3>"$state/displayfd"
case $monitors in
    one)
        setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
            </dev/null >"$state/xvfb.log" 2>&1 &
        ;;
    two)
        [ -f /usr/lib/xorg/modules/drivers/dummy_drv.so ] ||
            { echo "two monitors need Xorg's dummy driver (xserver-xorg-video-dummy)" >&2; exit 1; }
        setsid Xorg -displayfd 3 -config "$(cd "$(dirname "$0")" && pwd)/xorg-two-monitors.conf" \
            -logfile "$state/xorg.log" -noreset -nolisten tcp -novtswitch -sharevts \
            </dev/null >"$state/xvfb.log" 2>&1 &
        ;;
    *) echo "unknown monitors: $monitors" >&2; exit 2 ;;
esac
echo $! >"$state/xvfb.pid"
exec 3>&-

for _ in $(seq 1 100); do
    [ -s "$state/displayfd" ] && break
    sleep 0.1
done
number=$(tr -d '[:space:]' <"$state/displayfd")
[ -n "$number" ] || { echo "the X server did not start; see $state/xvfb.log" >&2; exit 1; }
display=":$number"
# The dummy driver connects its second output once it is given a mode, and says so once asked
# again (a full query): until then programs that read the server's last answer (GDK) see one.
if [ "$monitors" = two ] && ! { DISPLAY=$display xrandr --addmode DUMMY1 1280x1024 &&
    DISPLAY=$display xrandr --output DUMMY0 --mode 1280x1024 --pos 0x0 --primary \
        --output DUMMY1 --mode 1280x1024 --pos 1280x0 &&
    DISPLAY=$display xrandr --query | grep -q '^DUMMY1 connected'; }; then
    echo "no second monitor; see $state/xorg.log" >&2
    exit 1
fi

# The manager reaches the display's own session bus, never the user's, and keeps its settings in
# the bus's home.
bus_env=()
[ -s "$state/bus" ] && bus_env=("DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$state/bus")")
# gnome-shell gives up without a system bus: one of the display's own, with no services, stands in.
if [ "$manager" = gnome-shell ]; then
    dbus-daemon --session --fork --nosyslog --print-address=4 --print-pid=5 \
        4>"$state/system-bus" 5>"$state/system-bus.pid" </dev/null >/dev/null 2>&1 ||
        { echo "no bus for gnome-shell" >&2; exit 1; }
    bus_env+=("DBUS_SYSTEM_BUS_ADDRESS=$(head -n 1 "$state/system-bus")")
fi
DISPLAY=$display HOME="$state/bus-home" XDG_CONFIG_HOME="$state/bus-home/.config" \
    XDG_RUNTIME_DIR="$state/bus-home" env "${bus_env[@]}" setsid "${wm_command[@]}" \
    </dev/null >"$state/wm.log" 2>&1 &
echo $! >"$state/wm.pid"

# gnome-shell starts in its overview, which takes every click: the desktop as after a log-in.
# It opens the overview once its start-up is complete, which may be after a first request.
shell_property()
{
    env DISPLAY="$display" "${bus_env[@]}" gdbus call --session --dest org.gnome.Shell \
        --object-path /org/gnome/Shell --method "org.freedesktop.DBus.Properties.$1" \
        org.gnome.Shell OverviewActive "${@:2}" 2>/dev/null
}
close_overview()
{
    shell_property Set '<false>' >/dev/null || return 1
    sleep 1
    [ "$(shell_property Get)" = "(<false>,)" ]
}

# Window-manager tests are only meaningful once the manager has taken the screen.
for _ in $(seq 1 100); do
    if DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' &&
        { [ "$manager" != gnome-shell ] || close_overview; }; then
        echo "$display" >"$state/display"
        echo "$manager" >"$state/window-manager"
        echo "display $display with $manager ready"
        exit 0
    fi
    sleep 0.1
done
echo "window manager did not start; see $state/wm.log" >&2
exit 1
