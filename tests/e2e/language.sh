#!/usr/bin/env bash
# The interface language follows LANGUAGE where a catalogue translates it. The title stays
# "ZEL Meridan" in every language; the Help menu shows what the catalogue makes of it, read from
# outside in three ways: the key that opens the menu (its mnemonic: Alt+H for "&Help", Alt+A for
# the French "&Aide"), the width of the opened menu ("À propos de ZEL Meridan" is wider than
# "About ZEL Meridan") and the pictures of the menu bar and the menu. Swedish has no catalogue
# and must look exactly like English, which shows that the differences come from the catalogue.
# Arguments: an optional command to start in place of $ZEL_PROGRAM.
source "$(dirname "$0")/lib.sh"

# The open popup menu of the program, or nothing.
popup_menu()
{
    local window
    for window in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
        xprop -id "$window" _NET_WM_WINDOW_TYPE 2>/dev/null |
            grep _NET_WM_WINDOW_TYPE_POPUP_MENU >/dev/null && echo "$window" && return 0
    done
    return 1
}

menu_is_open() { popup_menu >/dev/null; }

# look_at LANGUAGE OPENING-KEY OTHER-KEY: starts the program in LANGUAGE, checks that
# OPENING-KEY opens the Help menu and OTHER-KEY does not; keeps pictures of the menu bar and
# the menu in $work/LANGUAGE-bar.png, -menu.png and the menu's width in menu_width.
look_at()
{
    local language=$1 opening=$2 other=$3 menu
    # LANGUAGE counts only outside the C locale.
    start_program LC_ALL= LANG=C.UTF-8 "LANGUAGE=$language" -- "${command[@]}"
    wait_for_window
    focus_window
    screenshot "$work/$language.png"
    crop "$work/$language.png" "$work/$language-bar.png" 120 "$menu_bar" 0 0

    xdotool key "$other"
    sleep 0.7
    if menu_is_open; then
        problem "$language: $other opens the Help menu"
        xdotool key Escape
        sleep 0.3
    fi
    xdotool key "$opening"
    within 3 menu_is_open || { problem "$language: $opening does not open the Help menu"; return; }
    sleep 0.3
    menu=$(popup_menu)
    menu_width=$(window_value "$menu" Width)
    /usr/bin/import -window "$menu" "png:$work/$language-menu.png"
    xdotool key Escape
    stop_program
}

command=("$@")
[ ${#command[@]} -gt 0 ] || command=("$ZEL_PROGRAM")
# The menu bar's height, as every start measures it.
start_program -- "${command[@]}"
wait_for_window
check_main_window
stop_program

look_at en alt+h alt+a
english_width=$menu_width
pass_case "English: Alt+H opens the Help menu, $english_width pixels wide"

look_at fr alt+a alt+h
french_width=$menu_width
[ "$french_width" -gt "$english_width" ] ||
    problem "the French Help menu is $french_width pixels wide, no wider than the English one"
[ "$(differing_pixels "$work/en-bar.png" "$work/fr-bar.png")" -gt 0 ] ||
    problem "the French menu bar looks like the English one"
pass_case "French: the window is still titled \"$TITLE\"; Alt+A opens the Help menu," \
    "$french_width pixels wide, and the menu bar differs from the English one"

look_at sv alt+h alt+a
[ "$menu_width" -eq "$english_width" ] ||
    problem "without a catalogue the Help menu is $menu_width pixels wide, not $english_width"
[ "$(differing_pixels "$work/en-bar.png" "$work/sv-bar.png")" -eq 0 ] &&
    [ "$(differing_pixels "$work/en-menu.png" "$work/sv-menu.png")" -eq 0 ] ||
    problem "without a catalogue the menu does not look like the English one"
pass_case "Swedish, which has no catalogue, looks exactly like English"
finish
