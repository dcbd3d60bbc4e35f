#!/usr/bin/env bash
# Runs the Debian package's autopkgtest (packaging/debian/tests/) on a package built by
# build-deb.sh, in a fresh Debian 12 from a tarball, with autopkgtest's unshare back end. Not part
# of CI.
#   packaging/run-autopkgtest.sh TARBALL [PACKAGE-FOLDER]   (default: build-deb/ at the top)
# Make the tarball once with `mmdebstrap --variant=apt bookworm TARBALL`. As root, unshare needs a
# range for root in /etc/subuid and /etc/subgid.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
tarball=$(realpath "${1:?the tarball of a Debian 12 system (mmdebstrap --variant=apt bookworm FILE)}")
packages=$(realpath -m "${2:-$top/build-deb}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The tests run from the source tree as the package was built from it: the tracked files with the
# packaging in place.
source="$work/source"
mkdir -p "$source/debian"
(cd "$top" && git ls-files -z --cached | grep -zv '^packaging/' | xargs -0 cp -P --parents -t "$source")
(cd "$top/packaging/debian" && git ls-files -z --cached -- . | xargs -0 cp -P --parents -t "$source/debian")
deb=$(find "$packages" -maxdepth 1 -name 'zel-meridan_*.deb' | head -n 1)
[ -n "$deb" ] || { echo "no zel-meridan_*.deb in $packages (packaging/build-deb.sh makes it)" >&2; exit 1; }
autopkgtest -U "$deb" "$source/" -- unshare --tarball "$tarball"
