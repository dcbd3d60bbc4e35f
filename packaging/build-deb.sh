#!/usr/bin/env bash
# Builds the Debian package from this tree and checks it with lintian. Not part of CI.
#   packaging/build-deb.sh [OUTPUT-FOLDER]      (default: build-deb/ at the top of the tree)
# Needs debhelper, devscripts, lintian and the build dependencies in packaging/debian/control
# (dpkg-checkbuilddeps names what is missing). The tree is copied, so nothing of it changes.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$top/build-deb}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source="$work/zel-meridan-$(dpkg-parsechangelog -l "$top/packaging/debian/changelog" -S Version)"
mkdir -p "$source"
# The tracked files as they are in the working tree, without build folders.
(cd "$top" && git ls-files -z --cached --others --exclude-standard |
    grep -zv '^packaging/' | xargs -0 cp --parents -t "$source")
cp -r "$top/packaging/debian" "$source/debian"

(cd "$source" && dpkg-checkbuilddeps && dpkg-buildpackage -us -uc -b)
mkdir -p "$out"
cp "$work"/*.deb "$work"/*.changes "$work"/*.buildinfo "$out/"
echo "== lintian"
lintian --info --display-info --pedantic "$out"/*.changes
