#!/usr/bin/env bash
# Builds the Debian package from this tree and checks it with lintian. Not part of CI.
#   packaging/build-deb.sh [--no-lintian] [OUTPUT-FOLDER]   (default: build-deb/ at the top)
# Needs debhelper, devscripts, lintian and the build dependencies in packaging/debian/control
# (dpkg-checkbuilddeps names what is missing). The tracked files are copied as they are in the
# working tree, so nothing of the tree changes and nothing untracked gets in.
set -euo pipefail
lintian=yes
if [ "${1:-}" = --no-lintian ]; then
    lintian=no
    shift
fi
top=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$top/build-deb}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source="$work/zel-meridan-$(dpkg-parsechangelog -l "$top/packaging/debian/changelog" -S Version)"
mkdir -p "$source/debian"
# Tracked files deleted in the working tree are left out, as a commit of the tree would.
copy_tracked() { # FOLDER-IN-TREE DESTINATION [EXCLUDED-PREFIX]
    (cd "$top/$1" && git ls-files -z --cached -- . | while IFS= read -r -d '' file; do
        [ -n "${3:-}" ] && [ "${file#"$3"}" != "$file" ] && continue
        [ -e "$file" ] || [ -L "$file" ] || continue
        printf '%s\0' "$file"
    done | xargs -0 -r cp -P --parents -t "$2")
}
copy_tracked . "$source" packaging/
copy_tracked packaging/debian "$source/debian"

(cd "$source" && dpkg-checkbuilddeps && dpkg-buildpackage -us -uc -b)
mkdir -p "$out"
cp "$work"/*.deb "$work"/*.changes "$work"/*.buildinfo "$out/"
if [ "$lintian" = yes ]; then
    echo "== lintian"
    lintian --info --display-info --pedantic "$out"/*.changes
fi
