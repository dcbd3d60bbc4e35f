#!/usr/bin/env bash
# A packager's install: `cmake --install` into a staging folder (DESTDIR) with the prefix /usr.
# Every file lands under the staging folder once, in the system's places, the manifest lists
# them all without the staging folder, what is installed passes the validators a distribution
# runs, and the staged program runs from the staged bundle without a display.
# Environment: ZEL_BINARY_DIR (the build), ZEL_SOURCE_DIR, ZEL_LANGUAGES (the built catalogues),
# ZEL_VERSION, ZEL_BUNDLE_DIR (where the bundle is installed); ZEL_RULES_DIR (the udev rule's
# folder) when the packaging gives one, else ZEL_UDEV_DIR (udev's folder as configured; empty
# without udev).
# With ZEL_INSTALLED_PACKAGE set to a Debian package's name, the same checks run on that package
# as installed on this system (its autopkgtest), and ZEL_BINARY_DIR is not needed.
set -euo pipefail
: "${ZEL_LANGUAGES:?}" "${ZEL_VERSION:?}" "${ZEL_BUNDLE_DIR:?}"
package=${ZEL_INSTALLED_PACKAGE:-}

source "$(dirname "$0")/lib.sh"
if [ -n "$package" ]; then
    stage=""
else
    : "${ZEL_BINARY_DIR:?}"
    stage="$work/stage dir"
    DESTDIR=$stage cmake --install "$ZEL_BINARY_DIR" --prefix /usr >"$work/install.log" ||
        { cat "$work/install.log" >&2; exit 1; }
fi

# The bundle's folder as configured: relative to the prefix, or absolute.
case $ZEL_BUNDLE_DIR in
/*) bundle=${ZEL_BUNDLE_DIR#/} ;;
*) bundle="usr/$ZEL_BUNDLE_DIR" ;;
esac
plist="$stage/$bundle/Contents/Info.plist"
id=$(sed -n '/<key>CFBundleIdentifier<\/key>/{n;s/.*<string>\(.*\)<\/string>.*/\1/p}' "$plist")
[[ "$id" =~ ^[a-z][a-z0-9]*(\.[a-z][a-z0-9]*){2,}$ ]] || problem "bundle identifier \"$id\""
rules=${ZEL_RULES_DIR:-${ZEL_UDEV_DIR:-/usr/lib/udev}/rules.d}

{
    echo "etc/xdg/autostart/zel-meridan-agent.desktop"
    echo "${rules#/}/70-zel-meridan.rules"
    for command in meridan-sim zel-meridan zel-meridan-agent; do
        echo "usr/bin/$command"
        echo "usr/share/man/man1/$command.1"
    done
    for file in Frameworks/libMeridan.so Frameworks/libzel-meridan-gui.so Info.plist MacOS/zel-meridan \
        MacOS/zel-meridan-agent; do
        echo "$bundle/Contents/$file"
    done
    for code in ${ZEL_LANGUAGES//,/ }; do
        echo "$bundle/Contents/Resources/$code/ZELawareness.mo"
    done
    echo "usr/share/applications/$id.desktop"
    echo "usr/share/metainfo/$id.metainfo.xml"
    echo "usr/share/icons/hicolor/48x48/apps/$id.png"
    echo "usr/share/icons/hicolor/128x128/apps/$id.png"
    echo "usr/share/icons/hicolor/scalable/apps/$id.svg"
} | LC_ALL=C sort >"$work/expected"
if [ -n "$package" ]; then
    # What the packaging adds (the licence, the changelog, lintian's overrides) is not the install's.
    dpkg -L "$package" | while IFS= read -r path; do
        [ -d "$path" ] || [[ "$path" =~ ^/usr/share/(doc|lintian)/ ]] || echo "${path#/}"
    done | sed 's|^\(usr/share/man/.*\)\.gz$|\1|' | LC_ALL=C sort >"$work/installed"
else
    (cd "$stage" && find . -not -type d -printf '%P\n') | LC_ALL=C sort >"$work/installed"
fi
diff "$work/expected" "$work/installed" >&2 || problem "the staged files differ from the list above (< missing, > unexpected)"
[ -d "$stage/$bundle/Contents/Resources/en" ] || problem "no English resources folder in the bundle"

if [ -z "$package" ]; then
    manifest="$ZEL_BINARY_DIR/install_manifest.txt"
    sed 's|^/||' "$manifest" | LC_ALL=C sort >"$work/manifest"
    diff "$work/expected" "$work/manifest" >&2 || problem "the manifest differs from the staged files (< missing, > unexpected)"
    grep -vq '^/' "$manifest" && problem "the manifest holds relative paths"
    # Nothing installed names the staging folder: no path inside it, no text or binary.
    if grep -rlF "$work" "$stage" >&2; then problem "installed files name the staging folder"; fi
    if grep -F "$work" "$manifest" >&2; then problem "the manifest names the staging folder"; fi
fi
pass_case "every file staged once, in its place, and listed in the manifest as installed"

# The entries, the metainfo and the icon all carry the bundle's identifier; the commands are named
# where they will be, not where they were staged.
entry="$stage/usr/share/applications/$id.desktop"
autostart="$stage/etc/xdg/autostart/zel-meridan-agent.desktop"
metainfo="$stage/usr/share/metainfo/$id.metainfo.xml"
for line in "Exec=/usr/bin/zel-meridan" "Icon=$id" "Categories=Graphics;"; do
    grep -qxF "$line" "$entry" || problem "the desktop entry lacks $line"
done
for line in "Exec=/usr/bin/zel-meridan-agent" "TryExec=/usr/bin/zel-meridan-agent" "Icon=$id"; do
    grep -qxF "$line" "$autostart" || problem "the autostart entry lacks $line"
done
for file in "$entry" "$autostart"; do
    remarks=$(desktop-file-validate "$file" 2>&1) || problem "desktop-file-validate $file: $remarks"
    [ -z "$remarks" ] || problem "desktop-file-validate $file: $remarks"
done
# Every built language, as the build lists it, names and describes the program in its own words.
for code in ${ZEL_LANGUAGES//,/ }; do
    for key in GenericName Comment Keywords; do
        grep -q "^$key\[$code\]=." "$entry" || problem "the desktop entry has no $key[$code]"
    done
    grep -q "^Comment\[$code\]=." "$autostart" || problem "the autostart entry has no Comment[$code]"
done
grep -qxF "<id>$id</id>" <(sed 's/^ *//' "$metainfo") || problem "the metainfo's id is not $id"
grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    problem "the metainfo does not launch $id.desktop"
grep -qF "<release version=\"$ZEL_VERSION\" date=\"" "$metainfo" ||
    problem "the metainfo has no release $ZEL_VERSION"
# Software centres match the device by the identifiers the shipped rule marks.
sed -n 's/^ATTR{idVendor}=="\([0-9A-Fa-f]*\)", ATTR{idProduct}=="\([0-9A-Fa-f]*\)".*/\1 \2/p' \
    "$stage/${rules#/}/70-zel-meridan.rules" >"$work/ids"
[ -s "$work/ids" ] || problem "no USB identifiers in the staged rule"
while read -r vendor product; do
    modalias="usb:v${vendor^^}p${product^^}d*"
    grep -qF "<modalias>$modalias</modalias>" "$metainfo" || problem "the metainfo lacks $modalias"
done <"$work/ids"
validation=$(appstreamcli validate --no-net --pedantic --no-color "$metainfo" 2>&1) ||
    problem "appstreamcli: $validation"
# Warnings, hints and pedantic remarks count as well.
if grep -E '^[EWIP]: ' <<<"$validation" >&2; then problem "appstreamcli has remarks"; fi
pass_case "one identifier for entry, metainfo and icon; entries and metainfo pass their validators"

# A package compresses them.
man_page() { local file="$stage/usr/share/man/man1/$1.1"; [ -f "$file" ] || file+=.gz; echo "$file"; }
for page in zel-meridan zel-meridan-agent meridan-sim; do
    file=$(man_page "$page")
    warnings=$(zcat -f "$file" | groff -man -z -ww -t 2>&1)
    [ -z "$warnings" ] || problem "groff on $page.1: $warnings"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)
    [ -z "$warnings" ] || problem "man on $page.1: $warnings"
    zcat -f "$file" | grep -qF "$ZEL_VERSION" || problem "$page.1 does not carry the version $ZEL_VERSION"
done
# They name the files as installed, for the prefix given to the install, not the configured one.
for named in "zel-meridan:/$bundle/" "zel-meridan-agent:/etc/xdg/autostart/zel-meridan-agent.desktop"; do
    page=${named%%:*}
    LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$(man_page "$page")" 2>/dev/null |
        grep -qF -- "${named#*:}" || problem "$page.1 does not name ${named#*:}"
done
pass_case "the man pages format without warnings and name the installed files"

# The staged program is the staged bundle's: it reads that bundle's version (changed here), loads
# that bundle's driver, and needs no display to answer.
# An installed package's bundle is left as it is.
bundle_version=$ZEL_VERSION
if [ -z "$package" ]; then
    bundle_version=9.8.7-staged
    sed -i "/<key>CFBundleShortVersionString<\/key>/{n;s|<string>.*</string>|<string>$bundle_version</string>|}" "$plist"
fi
answer=$(env -u DISPLAY -u WAYLAND_DISPLAY "$stage/usr/bin/zel-meridan" --version) ||
    problem "the staged zel-meridan --version failed"
[ "$answer" = "zel-meridan $bundle_version" ] || problem "the staged zel-meridan answered \"$answer\""
# The window part, which the program loads beside the driver, finds the driver beside itself.
driver=$(ldd "$stage/$bundle/Contents/Frameworks/libzel-meridan-gui.so" |
    sed -n 's/^[[:space:]]*libMeridan\.so => \(.*\) (0x.*/\1/p')
[ "$(readlink -f "$driver")" = "$stage/$bundle/Contents/Frameworks/libMeridan.so" ] ||
    problem "the staged program loads the driver from \"$driver\""
[ "$(readlink -f "$stage/usr/bin/zel-meridan-agent")" = "$stage/$bundle/Contents/MacOS/zel-meridan-agent" ] ||
    problem "bin/zel-meridan-agent leads to $(readlink -f "$stage/usr/bin/zel-meridan-agent")"
answer=$(env -u DISPLAY "$stage/usr/bin/zel-meridan-agent" --version) || problem "the staged agent --version failed"
[ "$answer" = "zel-meridan-agent $ZEL_VERSION" ] || problem "the staged agent answered \"$answer\""
pass_case "the staged commands run from the staged bundle"

[ "$problems" -eq 0 ]
