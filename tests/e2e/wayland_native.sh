#!/usr/bin/env bash
# On native Wayland the window shows whole, with every control, inside whatever decorations the
# compositor leaves to it; a program that falls back to Wayland because the X display refused it
# says so once on standard error. The compositor runs nested in a window on the test display.
# Environment: ZEL_COMPOSITOR (mutter, the default, weston or sway); ZEL_SCREENSHOT_DIR, where
# given, keeps the screenshots of the compositor's output.
source "$(dirname "$0")/lib.sh"

compositor=${ZEL_COMPOSITOR:-mutter}
clients() { xprop -root _NET_CLIENT_LIST | sed 's/.*# //' | tr ',' '\n' | tr -d ' '; }
clients >"$work/clients-before"
socket=wayland-zel-nested
case $compositor in
    mutter)
        MUTTER_DEBUG_DUMMY_MODE_SPECS=800x600 mutter --nested --wayland --no-x11 \
            --wayland-display="$socket" >"$work/compositor.log" 2>&1 & ;;
    weston)
        weston --backend=x11-backend.so --socket="$socket" --width=800 --height=600 \
            --idle-time=0 >"$work/compositor.log" 2>&1 & ;;
    sway)
        # sway refuses to run as root: then it runs as nobody, with a runtime folder of its own.
        sway_runtime=$XDG_RUNTIME_DIR
        as_user=()
        if [ "$(id -u)" -eq 0 ]; then
            sway_runtime=$(mktemp -d /tmp/zel-sway.XXXXXX)
            chown nobody "$sway_runtime"
            as_user=(runuser -u nobody --)
            trap 'cleanup; rm -rf "$sway_runtime"' EXIT
        fi
        config="$sway_runtime/sway.conf"
        echo 'output * bg #204060 solid_color' >"$config"
        chmod 644 "$config"
        "${as_user[@]}" env XDG_RUNTIME_DIR="$sway_runtime" HOME="$sway_runtime" WLR_BACKENDS=x11 \
            WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 WLR_X11_OUTPUTS=1 \
            sway -c "$config" >"$work/compositor.log" 2>&1 & ;;
    *) fail "unknown compositor $compositor" ;;
esac
compositor_pid=$!
extra_pids=$compositor_pid
if [ "$compositor" = sway ]; then
    # sway names its socket itself, the first free wayland-N: linked to the name wanted.
    within 10 sh -c "ls '$sway_runtime' | grep -q '^wayland-[0-9]*\$'" ||
        fail "sway opened no socket: $(tail -n 5 "$work/compositor.log")"
    ln -s "$sway_runtime/$(ls "$sway_runtime" | grep '^wayland-[0-9]*$' | head -n 1)" \
        "$XDG_RUNTIME_DIR/$socket"
fi
within 10 test -S "$XDG_RUNTIME_DIR/$socket" ||
    fail "$compositor opened no Wayland socket: $(tail -n 5 "$work/compositor.log")"
# The compositor's output window: the client that appeared on the test display with it.
output=""
for _ in $(seq 1 100); do
    output=$(clients | grep -vxFf "$work/clients-before" | head -n 1 || true)
    [ -n "$output" ] && break
    sleep 0.1
done
[ -n "$output" ] || fail "no window of the nested $compositor on the test display"

# Waits for the program's surface to be committed with its size and a frame drawn.
wait_for_surface()
{
    within "$START_TIMEOUT" grep -q "set_window_geometry\|xdg_surface@[0-9]*\.ack_configure" \
        "$work/app.log" || fail "no Wayland window within ${START_TIMEOUT}s"
    sleep 1.5
    program_running || fail "the program ended on Wayland"
}

# The box "x0 y0 x1 y1" of the window's light background in a screenshot of the compositor's
# output: the rows and columns in which most pixels are light. The pointer's arrow and a panel's
# clock are light too, but only a few pixels of any row or column.
window_box()
{
    pixels "$1" | awk '$3 > 225 && $4 > 225 && $5 > 220 { row[$2]++; column[$1]++ }
        END {
            for (y in row) if (row[y] >= 200) {
                if (!ny || y + 0 < y0) y0 = y + 0; if (!ny || y + 0 > y1) y1 = y + 0; ny++ }
            for (x in column) if (column[x] >= 150) {
                if (!nx || x + 0 < x0) x0 = x + 0; if (!nx || x + 0 > x1) x1 = x + 0; nx++ }
            if (nx && ny) print x0, y0, x1, y1
        }'
}

# check_whole_window WHAT: the window on the compositor's output is at least the content's size
# below its menu bar, and shows the link and the bottom row with the box and Close.
check_whole_window()
{
    local shot="$work/$compositor-$1.png" box x0 y0 x1 y1
    /usr/bin/import -window "$output" "png:$shot" || fail "no screenshot of the compositor"
    box=$(window_box "$shot")
    [ -n "$box" ] || { problem "$1: no window on the compositor's output"; return; }
    read -r x0 y0 x1 y1 <<<"$box"
    local width=$((x1 - x0 + 1)) height=$((y1 - y0 + 1))
    [ "$width" -ge "$CONTENT_WIDTH" ] && [ "$height" -ge $((CONTENT_HEIGHT + 15)) ] ||
        problem "$1: the window shows ${width}x$height, less than the content with its menu bar"
    # Below the title bar, the menu bar and the header picture with its blue squares.
    [ -n "$(centre_of "$shot" "b > 150 && r < 100 && b - r > 80" "$x0" $((y0 + 170)) "$x1" $((y1 - 60)))" ] ||
        problem "$1: the link is not shown"
    [ -n "$(centre_of "$shot" "r + g + b < 360" $((x1 - 120)) $((y1 - 60)) "$x1" "$y1")" ] &&
        [ -n "$(centre_of "$shot" "r + g + b < 360" "$x0" $((y1 - 60)) $((x0 + 200)) "$y1")" ] ||
        problem "$1: the bottom row with the box and Close is not shown"
    [ -z "${ZEL_SCREENSHOT_DIR:-}" ] || cp "$shot" "$ZEL_SCREENSHOT_DIR/"
}

start_program "GDK_BACKEND=wayland" "WAYLAND_DISPLAY=$socket" WAYLAND_DEBUG=client
wait_for_surface
check_whole_window chosen
pass_case "with GDK_BACKEND=wayland under $compositor the whole window shows, every control in it"

# Coming forward by itself, the window asks the compositor to activate it where it offers
# xdg-activation: a token for its surface, with no input serial (the toolkit's own request carries
# serial 0, which wlroots compositors refuse), and then the request.
if grep -q 'global(.*"xdg_activation_v1"' "$work/app.log"; then
    grep -q 'xdg_activation_token_v1@[0-9]*\.set_surface(' "$work/app.log" &&
        grep -q 'xdg_activation_v1@[0-9]*\.activate(' "$work/app.log" ||
        problem "the window did not ask $compositor to activate it"
    pass_case "the window asks $compositor to activate it (xdg-activation)"
else
    note "$compositor does not offer xdg-activation"
fi
stop_program

# The X display refuses: no server answers at this display number.
start_program -u GDK_BACKEND "WAYLAND_DISPLAY=$socket" "DISPLAY=:5999" \
    WAYLAND_DEBUG=client
wait_for_surface
check_whole_window fallback
count=$(grep -c "opens on Wayland" "$work/app.log" || true)
[ "$count" -eq 1 ] ||
    problem "the fall-back to Wayland was said $count times: $(grep -v '^\[' "$work/app.log" | head -n 5)"
pass_case "with the X display refusing, the program falls back to Wayland under $compositor and" \
    "says why once on standard error"
stop_program
finish
