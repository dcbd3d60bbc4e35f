# Shared by the end-to-end scripts (sourced, not run). They start the real program as a user
# would and look at it only from outside: meridan-sim plays the instrument, the X server and the
# window manager tell what is on the screen, xdotool plays the user.
#
# Each script runs under with-display.sh, which gives it a display, a private HOME,
# XDG_CONFIG_HOME, XDG_RUNTIME_DIR and TMPDIR. The program runs in a mount namespace of its
# own (bubblewrap) in which /Applications is a folder of the test's, so that nothing is read
# from or written to the machine's /Applications.
#
# Environment: ZEL_PROGRAM (the program to start), ZEL_SIM (meridan-sim), ZEL_SOURCE_DIR.

set -euo pipefail

: "${ZEL_PROGRAM:?the program to test}" "${ZEL_SIM:?the meridan-sim command}"
: "${ZEL_SOURCE_DIR:?the source tree}"

readonly TITLE="ZEL Meridan"
readonly CONTENT_WIDTH=460
readonly CONTENT_HEIGHT=350
readonly SETTINGS_FILE="$XDG_CONFIG_HOME/ZEL Notifier.conf"
readonly PRODUCT_PAGE="https://www.morvane.com/products/prepress/ondrel/measurement/chromaset/"
readonly SUITE_PRIMARY="Ondrel/Chromaset 3/Ondrel Chromaset.app"
readonly SUITE_SECONDARY="ZEL/ZEL Chromaset/ZEL Chromaset.app"
readonly HEADER_PICTURE="$ZEL_SOURCE_DIR/resources/images/profiler_header.png"
# A start under the sanitizers takes several seconds.
readonly START_TIMEOUT=30
# How long the window may take to come forward by itself: a deadline for it to happen at all on
# a busy machine. How fast it comes is for the benchmarks to measure.
readonly FORWARD_TIMEOUT=10
# How long the window turns keys and clicks away after it has come forward by itself, with a
# margin: what a user presses before then was meant for another program.
readonly INPUT_GUARD_SECONDS=0.8
# How long after their last input the program counts the user as busy and leaves them the
# keyboard when its window comes forward, with a margin.
readonly USER_BUSY_MS=1700

work=$(mktemp -d)
apps="$work/Applications"
mkdir -p "$apps"
app_wrapper_pid=""
app_pid=""
app_status=""
app_window=""
# Where start_program puts the pointer: "X Y".
pointer_rest="0 0"

fail()
{
    echo "FAIL: $*" >&2
    if [ -s "$work/app.log" ]; then
        echo "--- program output:" >&2
        tail -n 40 "$work/app.log" >&2
    fi
    exit 1
}

note() { echo "-- $*"; }

# A fault that does not stop the script: the remaining checks still run, and finish fails.
problems=0
problems_before_case=0

# Ends a case: "ok" when it raised no problem.
pass_case()
{
    if [ "$problems" -eq "$problems_before_case" ]; then
        echo "ok: $*"
    else
        echo "not ok: $*"
    fi
    problems_before_case=$problems
}

problem()
{
    echo "FAIL: $*" >&2
    problems=$((problems + 1))
}

finish()
{
    [ "$problems" -eq 0 ] || { echo "$problems check(s) failed" >&2; exit 1; }
    echo "all checks passed"
}

# A new root on a memory file system holding the machine's own top-level folders and links,
# so that /Applications can be added without creating it on the machine.
sandbox_args=(--tmpfs /)
for entry in /*; do
    [ "$entry" = /Applications ] && continue
    if [ -L "$entry" ]; then
        sandbox_args+=(--symlink "$(readlink "$entry")" "$entry")
    elif [ -d "$entry" ]; then
        sandbox_args+=(--dev-bind "$entry" "$entry")
    fi
done

program_running() { [ -n "$app_wrapper_pid" ] && kill -0 "$app_wrapper_pid" 2>/dev/null; }

# Ends a program still running: the program itself by its pid, then the sandbox around it.
stop_program()
{
    [ -n "$app_wrapper_pid" ] || return 0
    if program_running; then
        [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
        for _ in $(seq 1 50); do program_running || break; sleep 0.1; done
        program_running && kill -9 "$app_pid" "$app_wrapper_pid" 2>/dev/null
    fi
    wait "$app_wrapper_pid" 2>/dev/null || true
    app_wrapper_pid=""
    app_pid=""
}

cleanup()
{
    stop_program
    if [ -n "${extra_pids:-}" ]; then
        # shellcheck disable=SC2086
        kill $extra_pids 2>/dev/null || true
        # shellcheck disable=SC2086
        wait $extra_pids 2>/dev/null || true
    fi
    [ -n "${ZEL_KEEP_WORK:-}" ] && cp -r "$work" "$ZEL_KEEP_WORK"; rm -rf "$work"
}
trap cleanup EXIT

# start_program [ENV-ARGUMENT...] [-- COMMAND [ARG...]]
# Starts COMMAND (default: $ZEL_PROGRAM) in the sandbox, in the background, with the
# environment changed by the `env` arguments given (-u NAME first, then NAME=VALUE). Sets
# app_pid.
start_program()
{
    local environment=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        environment+=("$1")
        shift
    done
    [ "${1:-}" = -- ] && shift
    local command=("$@")
    [ ${#command[@]} -gt 0 ] || command=("$ZEL_PROGRAM")

    stop_program
    # The pointer away from where the window will be, so that nothing starts under it hovered.
    # shellcheck disable=SC2086
    xdotool mousemove $pointer_rest
    # A window that opens while the user is busy leaves them the keyboard; tests of that say so.
    let_user_idle
    rm -f "$work/app.pid"
    app_status=""
    app_window=""
    # The shell records its pid and becomes the program, keeping argv[0] as given.
    bwrap "${sandbox_args[@]}" --bind "$apps" /Applications --die-with-parent \
        /usr/bin/env "${environment[@]}" /bin/sh -c 'echo $$ >"$0"; exec "$@"' \
        "$work/app.pid" "${command[@]}" >"$work/app.log" 2>&1 </dev/null &
    app_wrapper_pid=$!
    for _ in $(seq 1 100); do
        [ -s "$work/app.pid" ] && break
        sleep 0.05
    done
    [ -s "$work/app.pid" ] || fail "the sandbox did not start the program"
    app_pid=$(cat "$work/app.pid")
}

# The program's visible normal top-level windows titled TITLE, one id a line (a tooltip the
# toolkit shows carries the same title). Without --all, xdotool would match either condition.
program_windows()
{
    local window
    for window in $(xdotool search --all --onlyvisible --pid "$app_pid" --name "^${TITLE}\$" 2>/dev/null); do
        xprop -id "$window" _NET_WM_WINDOW_TYPE 2>/dev/null | grep _NET_WM_WINDOW_TYPE_NORMAL >/dev/null &&
            echo "$window"
    done
    return 0
}

# Waits until the program shows its window; sets app_window. Fails when it shows none, or
# more than one, or ends first.
wait_for_window()
{
    local windows=""
    for _ in $(seq 1 $((START_TIMEOUT * 10))); do
        program_running || fail "the program ended before showing its window"
        windows=$(program_windows)
        [ -n "$windows" ] && break
        sleep 0.1
    done
    [ -n "$windows" ] || fail "no window titled \"$TITLE\" within ${START_TIMEOUT}s"
    # Let the window manager finish placing and decorating it.
    sleep 0.5
    windows=$(program_windows)
    [ "$(echo "$windows" | wc -l)" -eq 1 ] || fail "more than one window: $windows"
    app_window=$windows
}

# Waits up to SECONDS for the program to end; sets app_status. Fails when it does not end.
wait_for_exit()
{
    local seconds=${1:-10}
    for _ in $(seq 1 $((seconds * 10))); do
        program_running || break
        sleep 0.1
    done
    program_running && fail "the program did not end within ${seconds}s"
    app_status=0
    wait "$app_wrapper_pid" || app_status=$?
    app_wrapper_pid=""
    app_pid=""
}

expect_clean_exit()
{
    wait_for_exit "${2:-10}"
    [ "$app_status" -eq 0 ] || fail "$1: the program ended with status $app_status"
}

# Whether the program is still running after SECONDS.
still_running_after()
{
    sleep "$1"
    program_running
}

# window_value WINDOW FIELD: one field of xwininfo (e.g. "Width", "Absolute upper-left X").
window_value()
{
    xwininfo $([ "$1" = root ] && echo -root || echo -id "$1") | sed -n "s/^ *$2: *//p"
}

net_wm_state() { xprop -id "$1" _NET_WM_STATE 2>/dev/null; }

is_iconic() { xprop -id "$1" WM_STATE 2>/dev/null | grep 'window state: Iconic' >/dev/null; }

is_viewable() { [ "$(window_value "$1" "Map State")" = IsViewable ]; }

active_window() { printf '0x%x\n' "$(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //; s/,.*//')"; }

same_window() { [ $(($1)) -eq $(($2)) ]; }

# The client windows in the window manager's stacking order, bottom first, one a line.
stacking_order()
{
    xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //' | tr ',' '\n' | tr -d ' '
}

topmost_client() { stacking_order | tail -n 1; }

# Our window is restored, shown, above every other client and has the focus.
is_in_front()
{
    ! is_iconic "$app_window" && is_viewable "$app_window" &&
        same_window "$(topmost_client)" "$app_window" &&
        same_window "$(active_window)" "$app_window"
}

# What is_in_front looks at, for a message when it does not hold.
front_state()
{
    echo "iconic: $(is_iconic "$app_window" && echo yes || echo no)," \
        "map state: $(window_value "$app_window" "Map State")," \
        "topmost: $(topmost_client), active: $(active_window), ours: $app_window"
}

# Brings the program's window to the keyboard focus, as a click on it would.
focus_window()
{
    xdotool windowactivate --sync "$app_window" >/dev/null 2>&1 || true
    for _ in $(seq 1 50); do
        if same_window "$(active_window)" "$app_window"; then
            wait_out_input_guard
            return 0
        fi
        sleep 0.1
    done
    fail "the window did not get the focus"
}

# A deliberate use comes after the window's guard against keys meant for another program.
wait_out_input_guard() { sleep "$INPUT_GUARD_SECONDS"; }

# The user leaves keyboard and mouse alone until the program counts them idle: a window that
# comes forward then takes the focus.
let_user_idle()
{
    : "${ZEL_USER_IDLE:?the user-idle command}"
    "$ZEL_USER_IDLE" "$USER_BUSY_MS" 30 || fail "the X server never counted the user idle"
}

# Polls CONDITION (a command) every 50 ms, 20 times for each of SECONDS; true as soon as it
# holds. A deadline of at least SECONDS: on a busy machine, where each try is slow, longer.
within()
{
    local seconds=$1
    shift
    local tries=$(awk "BEGIN { print int($seconds * 20) }")
    for _ in $(seq 1 "$tries"); do
        "$@" && return 0
        sleep 0.05
    done
    "$@"
}

# A screenshot of the program's window (its client area, menu bar included) as PNG.
# try_screenshot is false while the window cannot be read, for example as it is being restored.
try_screenshot() { /usr/bin/import -window "$app_window" "png:$1" 2>/dev/null; }
screenshot() { try_screenshot "$1" || fail "no screenshot of the window"; }

# The pixels of a PNG as "x y r g b" lines (8 bits each). Read as raw bytes: ImageMagick's own
# text form takes ten times as long, seconds for each screenshot.
pixels()
{
    local width
    width=$(/usr/bin/identify -format '%w' "$1") || return 1
    /usr/bin/convert "$1" -depth 8 rgb:- | od -An -v -tu1 -w3 |
        awk -v w="$width" '{ print (NR - 1) % w, int((NR - 1) / w), $1, $2, $3 }'
}

# The centre "x y" of the pixels of PNG for which the awk condition on r, g, b holds, within the
# box x0 y0 x1 y1 (inclusive); empty when there are none.
centre_of()
{
    local png=$1 condition=$2 x0=$3 y0=$4 x1=$5 y1=$6
    pixels "$png" | awk -v x0="$x0" -v y0="$y0" -v x1="$x1" -v y1="$y1" "
        \$1 >= x0 && \$1 <= x1 && \$2 >= y0 && \$2 <= y1 {
            r = \$3; g = \$4; b = \$5
            if ($condition) {
                if (n == 0 || \$1 < minx) minx = \$1; if (n == 0 || \$1 > maxx) maxx = \$1
                if (n == 0 || \$2 < miny) miny = \$2; if (n == 0 || \$2 > maxy) maxy = \$2
                n++
            }
        }
        END { if (n > 0) print int((minx + maxx) / 2), int((miny + maxy) / 2), n }"
}

# Clicks at X Y inside the program's window (its client area).
click_in_window()
{
    wait_out_input_guard
    xdotool mousemove --window "$app_window" "$1" "$2" click 1
}

# The number of pixels in which two PNGs of the same size differ.
differing_pixels()
{
    /usr/bin/compare -metric AE "$1" "$2" null: 2>&1 | sed 's/ .*//' || true
}

# A crop W x H + X + Y of a PNG into another.
crop()
{
    /usr/bin/convert "$1" -crop "$3x$4+$5+$6" +repage "$2"
}

sim() { "$ZEL_SIM" "$@" >/dev/null; }

# open_other_window NAME TITLE GEOMETRY: another program's window (xmessage), which the cleanup
# closes; its id is left in other_window. xmessage does not say which process it belongs to, so
# it is found by its title.
open_other_window()
{
    xmessage -name "$1" -title "$2" -geometry "$3" "another program" &
    extra_pids="${extra_pids:-} $!"
    other_window=""
    for _ in $(seq 1 100); do
        other_window=$(xdotool search --onlyvisible --name "^$2\$" 2>/dev/null | head -n 1 || true)
        [ -n "$other_window" ] && return 0
        sleep 0.1
    done
    fail "the other program's window did not open"
}

# open_text_window TITLE: another program with a text field (zenity, a GTK program: like a
# terminal or an editor it tells the window manager the time of every key and click it gets),
# at the top left of the screen, away from ours; its id is left in other_window. What is typed
# into it is written to $work/typed when it is closed with OK.
open_text_window()
{
    # A text view, not an entry: a Return typed before our window has come forward (a busy
    # machine) must not end the other program, as it would end a one-line entry dialog.
    zenity --text-info --editable --title "$1" --width 400 --height 300 >"$work/typed" \
        2>/dev/null </dev/null &
    extra_pids="${extra_pids:-} $!"
    other_window=""
    for _ in $(seq 1 100); do
        other_window=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
        [ -n "$other_window" ] && break
        sleep 0.1
    done
    [ -n "$other_window" ] || fail "the other program's window did not open"
    xdotool windowmove --sync "$other_window" 0 0 >/dev/null 2>&1 ||
        xdotool windowmove "$other_window" 0 0
}

# Gives the other program's window the focus with a click, as a user does.
click_into_other_window()
{
    # A window manager still placing the window just opened may take the first click for itself.
    other_is_active() { same_window "$(active_window)" "$other_window"; }
    for _ in 1 2 3; do
        xdotool mousemove --window "$other_window" 20 10 click 1
        within 2 other_is_active && return 0
    done
    fail "the other program did not get the focus on a click"
}

settings_value()
{
    [ -f "$SETTINGS_FILE" ] || return 0
    sed -n 's/^ShowInFuture=//p' "$SETTINGS_FILE"
}

# make_bundle PATH RECORD: an application bundle whose executable appends its arguments, one a
# line, and then "GDK_BACKEND=<value or unset>" and "GDK_GL=<value or unset>" to RECORD.
make_bundle()
{
    local bundle=$1 record=$2
    local name="Ondrel Chromaset"
    mkdir -p "$bundle/Contents/MacOS"
    cat >"$bundle/Contents/Info.plist" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>CFBundleExecutable</key>
	<string>$name</string>
</dict>
</plist>
EOF
    cat >"$bundle/Contents/MacOS/$name" <<EOF
#!/bin/sh
{
    echo "started \$0"
    for argument in "\$@"; do echo "argument \$argument"; done
    echo "GDK_BACKEND=\${GDK_BACKEND-unset}"
    echo "GDK_GL=\${GDK_GL-unset}"
} >>"$record"
EOF
    chmod +x "$bundle/Contents/MacOS/$name"
}

# make_browser FOLDER RECORD: a default browser for the desktop that appends the address it is
# given to RECORD. It is both the desktop's https handler (what the toolkit asks the desktop
# for first) and an xdg-open first on PATH (its fallback). Prints the PATH to use.
make_browser()
{
    local folder=$1 record=$2
    mkdir -p "$folder/bin" "$HOME/.local/share/applications" "$XDG_CONFIG_HOME"
    for tool in browser xdg-open; do
        cat >"$folder/bin/$tool" <<EOF
#!/bin/sh
echo "$tool \$*" >>"$record"
EOF
        chmod +x "$folder/bin/$tool"
    done
    cat >"$HOME/.local/share/applications/zel-test-browser.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=Test browser
Exec=$folder/bin/browser %u
MimeType=x-scheme-handler/http;x-scheme-handler/https;
EOF
    cat >"$XDG_CONFIG_HOME/mimeapps.list" <<EOF
[Default Applications]
x-scheme-handler/http=zel-test-browser.desktop
x-scheme-handler/https=zel-test-browser.desktop
EOF
    echo "$folder/bin:$PATH"
}

# Waits up to SECONDS for FILE to exist and not be empty.
wait_for_file()
{
    local file=$1 seconds=${2:-5}
    within "$seconds" test -s "$file"
}

# Starts mock-usb (ZEL_MOCK_USB), the umockdev test bed of the USB tests, and waits until it names
# the bed. Sets wrapper (umockdev-wrapper), control (the FIFO usb writes to) and bed.
start_mock_usb()
{
    : "${ZEL_MOCK_USB:?the mock-usb command}"
    wrapper=$(command -v umockdev-wrapper) || fail "umockdev-wrapper is missing (Debian package umockdev)"
    control="$work/usb-control"
    "$ZEL_MOCK_USB" "$control" >"$work/usb.log" 2>&1 &
    extra_pids="${extra_pids:-} $!"
    wait_for_file "$work/usb.log" 5 || fail "mock-usb did not start"
    bed=$(sed -n '1s/^UMOCKDEV_DIR=//p' "$work/usb.log")
    [ -n "$bed" ] || fail "mock-usb did not name its test bed: $(cat "$work/usb.log")"
}

usb_answered() { [ "$(wc -l <"$work/usb.log")" -gt "$1" ]; }

# usb COMMAND...: one command to mock-usb, waiting until it is carried out.
usb()
{
    local before
    before=$(wc -l <"$work/usb.log")
    echo "$*" >"$control"
    within 5 usb_answered "$before" || fail "mock-usb did not answer: $*"
    tail -n 1 "$work/usb.log" | grep '^ok ' >/dev/null || fail "mock-usb: $(tail -n 1 "$work/usb.log")"
}

# start_mocked BED COMMAND...: starts COMMAND under umockdev's preload with the test bed BED.
# The preload comes before AddressSanitizer's runtime: tell it that the order is intended.
start_mocked()
{
    local bed=$1
    shift
    start_program UMOCKDEV_DIR="$bed" ASAN_OPTIONS="verify_asan_link_order=0:${ASAN_OPTIONS:-}" \
        -- "$wrapper" "$@"
}

# Checks what every start must show: the window's client area is 460 pixels wide and 350 high
# below the menu bar (the toolkit puts the menu bar inside the client window: the content is
# where the header picture begins, drawn as the picture file holds it), and it stays above other
# windows. Sets menu_bar to the menu bar's height.
check_main_window()
{
    local width height shot="$work/main-window.png" background
    width=$(window_value "$app_window" Width)
    height=$(window_value "$app_window" Height)
    menu_bar=$((height - CONTENT_HEIGHT))
    [ "$width" -eq "$CONTENT_WIDTH" ] || fail "client area is $width wide, not $CONTENT_WIDTH"
    [ "$menu_bar" -ge 15 ] && [ "$menu_bar" -le 40 ] ||
        fail "client window is $height high: not $CONTENT_HEIGHT below a menu bar"
    screenshot "$shot"
    background=$(/usr/bin/convert "$shot" -format '%[pixel:p{2,'$((height - 2))'}]' info:)
    /usr/bin/convert "$HEADER_PICTURE" -background "$background" -flatten "$work/header.png"
    crop "$shot" "$work/drawn-header.png" "$CONTENT_WIDTH" 90 0 "$menu_bar"
    [ "$(/usr/bin/compare -metric AE -fuzz 3% "$work/header.png" "$work/drawn-header.png" null: 2>&1)" = 0 ] ||
        fail "the header picture is not drawn at the top of a ${CONTENT_WIDTH}x$CONTENT_HEIGHT" \
            "area below a $menu_bar-pixel menu bar"
    net_wm_state "$app_window" | grep _NET_WM_STATE_ABOVE >/dev/null ||
        fail "the window does not stay above others: $(net_wm_state "$app_window")"
}

# The window's frame, decorations included: "X Y WIDTH HEIGHT".
window_frame()
{
    local extents left right top bottom
    extents=$(xprop -id "$app_window" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
    IFS=, read -r left right top bottom <<<"${extents:-0,0,0,0}"
    echo "$(($(window_value "$app_window" "Absolute upper-left X") - left))" \
        "$(($(window_value "$app_window" "Absolute upper-left Y") - top))" \
        "$(($(window_value "$app_window" Width) + left + right))" \
        "$(($(window_value "$app_window" Height) + top + bottom))"
}

# centred_on [X Y WIDTH HEIGHT]: whether the window's frame, decorations included, is centred on
# that area, by default the screen (to the pixel: halving may round). Leaves what it saw in
# centring.
centred_on()
{
    local area_x=${1:-0} area_y=${2:-0}
    local area_width=${3:-$(window_value root Width)} area_height=${4:-$(window_value root Height)}
    local x y width height
    read -r x y width height <<<"$(window_frame)"
    local off_x=$((2 * x + width - 2 * area_x - area_width))
    local off_y=$((2 * y + height - 2 * area_y - area_height))
    centring="its frame is at $x,$y ${width}x$height, the area $area_x,$area_y"
    centring+=" ${area_width}x$area_height (twice its centre is $off_x, $off_y off)"
    [ "${off_x#-}" -le 2 ] && [ "${off_y#-}" -le 2 ]
}

# check_centred [X Y WIDTH HEIGHT]: the window is centred on that area, or becomes so shortly.
check_centred()
{
    within 2 centred_on "$@" || problem "the window is not centred: $centring"
}

# Where the controls are, found in a screenshot by what they draw rather than by a layout
# worked out in advance: the link is the blue text below the header picture, and the bottom row
# holds the check box with its label on the left and the Close button's label on the right.
# Each prints "x y" in the window's coordinates, or fails.
readonly HEADER_BOTTOM=120
readonly BOTTOM_ROW=60

locate()
{
    local what=$1 shot="$work/locate.png" height found
    screenshot "$shot"
    height=$(window_value "$app_window" Height)
    local row_top=$((height - BOTTOM_ROW)) bottom=$((height - 1))
    case $what in
        link)
            found=$(centre_of "$shot" "b > 150 && r < 100 && b - r > 80" \
                0 "$HEADER_BOTTOM" $((CONTENT_WIDTH - 1)) "$row_top") ;;
        checkbox)
            found=$(centre_of "$shot" "r + g + b < 360" 0 "$row_top" 300 "$bottom") ;;
        close)
            found=$(centre_of "$shot" "r + g + b < 360" 301 "$row_top" $((CONTENT_WIDTH - 1)) "$bottom") ;;
    esac
    [ -n "$found" ] || fail "cannot find the $what in the window"
    echo "${found% *}"
}

click_on()
{
    local place
    place=$(locate "$1")
    # shellcheck disable=SC2086
    click_in_window $place
}

# Every file and folder in the test's home, settings, runtime and temporary folders, except the
# script's own working folder and the settings folder of the toolkit's IBus input-method module
# (on a desktop with IBus, any GTK program makes it), one a line, sorted.
private_files()
{
    find "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR" \
        \( -path "$work" -o -path "$XDG_CONFIG_HOME/ibus" \) -prune -o -print | sort -u
}
