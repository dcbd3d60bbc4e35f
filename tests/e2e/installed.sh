#!/usr/bin/env bash
# The installed program (cmake --install into $ZEL_PREFIX, a prefix with a space in its name):
# its files in the freedesktop places, the bundle under lib/, and a program that, started the
# way a desktop starts it, finds its own driver, catalogues and version inside the installed
# bundle and nothing of the build tree.
# Environment: ZEL_PREFIX, ZEL_BUILT_PROGRAM (the program in the build tree, for comparison).
source "$(dirname "$0")/lib.sh"

: "${ZEL_PREFIX:?the installation prefix}" "${ZEL_BUILT_PROGRAM:?the built program}"
bundle="$ZEL_PREFIX/lib/zel-meridan/ZEL Meridan.app"
executable="$bundle/Contents/MacOS/zel-meridan"
built_bundle=$(cd "$(dirname "$ZEL_BUILT_PROGRAM")/../.." && pwd)

# Opens the About box through the French Help menu (Alt+A, then Return on its one item); sets
# about to its window.
open_about_box()
{
    focus_window
    xdotool key alt+a
    sleep 0.7
    xdotool key Return
    about=""
    for _ in $(seq 1 50); do
        for window in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null || true); do
            xprop -id "$window" _NET_WM_WINDOW_TYPE | grep _NET_WM_WINDOW_TYPE_DIALOG >/dev/null &&
                about=$window && break 2
        done
        sleep 0.1
    done
    [ -n "$about" ] || fail "Alt+A, Return opened no About box"
    sleep 0.5
}

for file in "bin/zel-meridan" "bin/meridan-sim" "lib/zel-meridan/ZEL Meridan.app/Contents/MacOS/zel-meridan"; do
    [ -f "$ZEL_PREFIX/$file" ] && [ -x "$ZEL_PREFIX/$file" ] || problem "no executable $file"
done
for file in "Contents/Info.plist" "Contents/Frameworks/libMeridan.so" \
    "Contents/Frameworks/libzel-meridan-gui.so"; do
    [ -f "$bundle/$file" ] || problem "no $file in the installed bundle"
done
# Every catalogue the build made is installed.
for built in "$built_bundle/Contents/Resources/"*/ZELawareness.mo; do
    language=$(basename "$(dirname "$built")")
    [ -f "$bundle/Contents/Resources/$language/ZELawareness.mo" ] ||
        problem "no $language catalogue in the installed bundle"
done
[ -d "$bundle/Contents/Resources/en" ] ||
    problem "no English resources folder in the installed bundle: en_US:fr users would get French"
app_id=com.morvane.zel.meridan
entry="$ZEL_PREFIX/share/applications/$app_id.desktop"
[ -f "$entry" ] || fail "no desktop entry"
for size in 48 128; do
    icon="$ZEL_PREFIX/share/icons/hicolor/${size}x$size/apps/$app_id.png"
    [ "$(/usr/bin/identify -format '%wx%h' "$icon" 2>/dev/null)" = "${size}x$size" ] ||
        problem "no ${size}x$size icon at $icon"
done
[ -f "$ZEL_PREFIX/share/icons/hicolor/scalable/apps/$app_id.svg" ] || problem "no scalable icon"
grep -qxF "Icon=$app_id" "$entry" || problem "the desktop entry names no icon $app_id"
grep -qxF "Exec=\"$ZEL_PREFIX/bin/zel-meridan\"" "$entry" ||
    problem "the desktop entry does not start the installed command: $(grep ^Exec= "$entry")"
pass_case "the bundle, the commands, the desktop entry and the icons are installed"

# The driver comes from the installed bundle, through the window part that the program loads.
driver=$(ldd "$bundle/Contents/Frameworks/libzel-meridan-gui.so" |
    sed -n 's/^[[:space:]]*libMeridan\.so => \(.*\) (0x.*/\1/p')
[ "$(readlink -f "$driver")" = "$(readlink -f "$bundle/Contents/Frameworks/libMeridan.so")" ] ||
    problem "the installed program's window part loads the driver from \"$driver\""
pass_case "the installed program's window part loads its driver from its bundle"

# Started through the desktop entry, as a desktop would (gtk-launch reads its Exec line), in
# French (LANGUAGE counts only outside the C locale), from another folder, under strace to see which files it reads. The program is not
# the sandbox's first process (strace and gtk-launch are): it is found by its window.
# LeakSanitizer cannot work under strace.
trace="$work/trace"
cd "$work"
start_program "XDG_DATA_DIRS=$ZEL_PREFIX/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}" \
    LC_ALL= LANG=C.UTF-8 LANGUAGE=fr "ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0" \
    -- strace -f -qq -s 4096 -e trace=openat,execve -o "$trace" gtk-launch "$app_id"
launched_pid=""
for _ in $(seq 1 $((START_TIMEOUT * 10))); do
    for window in $(xdotool search --onlyvisible --name "^${TITLE}\$" 2>/dev/null || true); do
        launched_pid=$(xprop -id "$window" _NET_WM_PID 2>/dev/null | sed -n 's/.* = //p')
        [ -n "$launched_pid" ] && break 2
    done
    program_running || break
    sleep 0.1
done
[ -n "$launched_pid" ] || fail "the desktop entry did not start the program"
app_pid=$launched_pid
wait_for_window
[ "$(readlink -f "/proc/$app_pid/exe")" = "$(readlink -f "$executable")" ] ||
    problem "the desktop entry started $(readlink -f "/proc/$app_pid/exe")"
open_about_box
/usr/bin/import -window "$about" "png:$work/about-installed.png"
# A key closes the About box; Return then ends the program, and strace with it.
xdotool key Escape
about_gone() { ! is_viewable "$about" 2>/dev/null; }
within 5 about_gone || fail "Escape did not close the About box"
focus_window
xdotool key Return
expect_clean_exit "Return in the program started by its desktop entry"

# The files the traced processes opened successfully, with "." and ".." resolved, one a line.
opened_files()
{
    sed -n 's/.*openat([^"]*"\([^"]*\)".*) = [0-9][0-9]*$/\1/p' "$trace" |
        while IFS= read -r path; do realpath -m -- "$path"; done
}

opened_files >"$work/opened"
opened() { grep -qxF "$(realpath -m -- "$1")" "$work/opened"; }
opened "$bundle/Contents/Resources/fr/ZELawareness.mo" ||
    problem "the installed program did not read its French catalogue"
opened "$bundle/Contents/Info.plist" || problem "the installed program did not read its Info.plist"
for library in libzel-meridan-gui.so libMeridan.so; do
    opened "$bundle/Contents/Frameworks/$library" ||
        problem "the installed program did not load $library from its bundle"
done
if grep -qF "$built_bundle" "$trace"; then
    problem "the installed program reached into the build tree: $(grep -F "$built_bundle" "$trace" | head -n 3)"
fi
pass_case "started through its desktop entry, it reads its catalogue and its version from its bundle"

# Started by its bare name from PATH, from another folder: still French (Alt+A opens the
# French Help menu, "&Aide").
cd /
start_program "PATH=$ZEL_PREFIX/bin:$PATH" LC_ALL= LANG=C.UTF-8 LANGUAGE=fr -- zel-meridan
wait_for_window
[ "$(readlink -f "/proc/$app_pid/exe")" = "$(readlink -f "$executable")" ] ||
    problem "zel-meridan started $(readlink -f "/proc/$app_pid/exe")"
open_about_box
pass_case "zel-meridan from PATH starts the installed program in French"
stop_program

# Its About box, which shows the version, is the built program's, pixel for pixel.
start_program LC_ALL= LANG=C.UTF-8 LANGUAGE=fr -- "$ZEL_BUILT_PROGRAM"
wait_for_window
open_about_box
/usr/bin/import -window "$about" "png:$work/about-built.png"
[ "$(differing_pixels "$work/about-built.png" "$work/about-installed.png")" -eq 0 ] ||
    problem "the installed program's About box differs from the built one's"
pass_case "the installed program's About box (version and French texts) is the built one's"
finish
