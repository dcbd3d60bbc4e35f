#!/usr/bin/env bash
# The Launch and Download link. With the suite installed (a test bundle in the sandbox's
# /Applications whose executable records how it was started) a click starts the suite's
# executable and ends the program; without it, or with a bundle that cannot be started, a click
# opens the product page in the desktop's default browser (a stand-in that records the address)
# and ends the program. A suite that cannot be run keeps the window, which says so.
source "$(dirname "$0")/lib.sh"

launched="$work/launched"
browsed="$work/browsed"
browser_path=$(make_browser "$work/browser" "$browsed")

# follow_link [ENV-ARGUMENT...]: starts the program, clicks the link, expects a clean end.
follow_link()
{
    start_program "$@" "PATH=$browser_path"
    wait_for_window
    click_on link
    expect_clean_exit "the link"
}

expect_launch_of()
{
    local bundle=$1 backend=$2
    wait_for_file "$launched" 5 || { problem "the suite at $bundle was not started"; return; }
    sleep 0.2
    local expected
    # The program's own GL choice is not passed on.
    expected=$(printf 'started %s\nGDK_BACKEND=%s\nGDK_GL=%s' "$bundle/Contents/MacOS/Ondrel Chromaset" \
        "$backend" "${GDK_GL-unset}")
    [ "$(cat "$launched")" = "$expected" ] ||
        problem "the suite was not started as expected: $(cat "$launched")"
    [ ! -e "$browsed" ] || problem "the browser was opened too: $(cat "$browsed")"
}

make_bundle "$apps/$SUITE_PRIMARY" "$launched"
follow_link
expect_launch_of "/Applications/$SUITE_PRIMARY" "$GDK_BACKEND"
pass_case "Launch starts the suite at the primary location and ends the program"

rm -rf "${apps:?}"/*

rm -f "$launched"
make_bundle "$apps/$SUITE_SECONDARY" "$launched"
follow_link
expect_launch_of "/Applications/$SUITE_SECONDARY" "$GDK_BACKEND"
pass_case "Launch starts the suite at the secondary location"
rm -rf "${apps:?}"/*

# The suite's executable is there but cannot be run (its interpreter is missing): the window
# stays, saying so under the link, and nothing else is opened.
rm -f "$launched" "$browsed"
make_bundle "$apps/$SUITE_PRIMARY" "$launched"
printf '#!/nonexistent/interpreter\n' >"$apps/$SUITE_PRIMARY/Contents/MacOS/Ondrel Chromaset"
start_program "PATH=$browser_path"
wait_for_window
click_on link
if still_running_after 1 && [ "$(program_windows | wc -l)" -eq 1 ]; then
    [ ! -e "$launched" ] && [ ! -e "$browsed" ] || problem "something was opened for a suite that cannot run"
    pass_case "a suite that cannot be run: the window stays and says so"
else
    problem "the window closed when the suite could not be run"
fi
stop_program
rm -rf "${apps:?}"/*

expect_product_page()
{
    wait_for_file "$browsed" 5 || { problem "no browser was opened"; return; }
    sleep 0.2
    local lines
    lines=$(wc -l <"$browsed")
    [ "$lines" -eq 1 ] && [ "$(sed 's/^[^ ]* //' "$browsed")" = "$PRODUCT_PAGE" ] ||
        problem "the browser was not asked for the product page once: $(cat "$browsed")"
    [ ! -e "$launched" ] || problem "the suite was started too"
}

follow_link
expect_product_page
pass_case "without the suite, Download opens the product page ($(cut -d' ' -f1 "$browsed")) and ends the program"

# What a half-finished install or update leaves: a bundle that cannot be started is no suite, and
# the link opens the product page.
damage_bundle()
{
    local bundle="$apps/$SUITE_PRIMARY"
    make_bundle "$bundle" "$launched"
    local list="$bundle/Contents/Info.plist"
    case $1 in
        "no Info.plist") rm "$list" ;;
        "a FIFO as Info.plist") rm "$list" && mkfifo "$list" ;;
        "an Info.plist over 1 MB") head -c 1100000 /dev/zero | tr '\0' ' ' >>"$list" ;;
        "no executable") rm "$bundle/Contents/MacOS/Ondrel Chromaset" ;;
        "an executable named with ../")
            sed -i 's|<string>Ondrel Chromaset</string>|<string>../MacOS/Ondrel Chromaset</string>|' "$list" ;;
    esac
}
for damage in "no Info.plist" "a FIFO as Info.plist" "an Info.plist over 1 MB" "no executable" \
    "an executable named with ../"; do
    rm -f "$browsed" "$launched"
    damage_bundle "$damage"
    follow_link
    expect_product_page
    pass_case "a suite bundle with $damage: Download opens the product page"
    rm -rf "${apps:?}"/*
done

# The suite removed while the window is open: the link still reads Launch, but the click finds
# no suite and opens the product page.
rm -f "$browsed" "$launched"
make_bundle "$apps/$SUITE_PRIMARY" "$launched"
start_program "PATH=$browser_path"
wait_for_window
rm -rf "${apps:?}"/*
click_on link
expect_clean_exit "the link"
expect_product_page
pass_case "a suite removed after start: the link opens the product page"
finish
