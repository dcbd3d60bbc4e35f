#!/usr/bin/env bash
# Builds the Debian package twice, in two folders of different names and lengths, with the same
# SOURCE_DATE_EPOCH (the changelog's date unless set), and compares the packages byte for byte.
# Not part of CI: it takes two package builds.
#   packaging/check-reproducible.sh [WORK-FOLDER]   (default: a temporary one, removed after)
# Where they differ, the differing files inside the packages are listed (diffoscope, when
# installed, shows how).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
keep=${1:-}
work=${keep:-$(mktemp -d)}
[ -n "$keep" ] || trap 'rm -rf "$work"' EXIT
mkdir -p "$work"
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog -l "$top/packaging/debian/changelog" -S Timestamp)}

# Without blanks: dpkg-buildflags keeps the build folder out of the debugging information (from
# which each binary's build-id is taken) only for a path without blanks or quotes.
first="$work/a"
second="$work/second-build-elsewhere"
for out in "$first" "$second"; do
    rm -rf "$out"
    echo "== building into $out"
    # A different temporary folder for each build: build-deb.sh builds under TMPDIR.
    mkdir -p "$out.tmp"
    TMPDIR="$out.tmp" "$top/packaging/build-deb.sh" --no-lintian "$out" >"$out.log" 2>&1 ||
        { tail -n 40 "$out.log" >&2; echo "the build into $out failed (log: $out.log)" >&2; exit 1; }
done

different=0
count=0
for deb in "$first"/*.deb; do
    name=$(basename "$deb")
    count=$((count + 1))
    if cmp -s "$deb" "$second/$name"; then
        echo "identical: $name ($(sha256sum <"$deb" | cut -c1-16))"
        continue
    fi
    different=$((different + 1))
    echo "DIFFERENT: $name"
    if command -v diffoscope >/dev/null; then
        diffoscope --text - "$deb" "$second/$name" | head -n 80 || true
    else
        for side in "$first" "$second"; do
            rm -rf "$side.unpacked" && dpkg-deb -R "$side/$name" "$side.unpacked"
        done
        diff -rq "$first.unpacked" "$second.unpacked" | sed "s|$work/||g" || true
    fi
done
[ "$count" -gt 0 ] || { echo "no packages were built" >&2; exit 1; }
[ "$different" -eq 0 ] || { echo "$different of $count packages differ" >&2; exit 1; }
echo "$count packages, byte-identical (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH)"
