#!/usr/bin/env bash
# Builds the RPM of packaging/rpm/zel-meridan.spec on this Debian machine with rpmbuild, then lists
# the package's files against a staged install of the same build. Not part of CI.
#   packaging/build-rpm.sh [OUTPUT-FOLDER]      (default: build-rpm/ at the top of the tree)
# Needs rpm (rpmbuild) and the build dependencies under their Debian names: those of
# packaging/debian/control, and for the recipe's %check appstream, desktop-file-utils, groff-base
# and man-db. The recipe names Fedora's packages, so rpmbuild's dependency checks are off; the
# Fedora macros that Debian's rpm lacks come from packaging/rpm/debian-host.macros.
# Ends with status 1 when the package's files and the staged install's differ.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$top/build-rpm}")
recipe="$top/packaging/rpm/zel-meridan.spec"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

version=$(rpmspec -q --srpm --qf '%{version}' "$recipe")
name="zel-meridan-$version"
mkdir -p "$work/SOURCES" "$work/$name"
# The tracked files as they are in the working tree, without the packaging.
(cd "$top" && git ls-files -z --cached | while IFS= read -r -d '' file; do
    [ "${file#packaging/}" = "$file" ] || continue
    [ -e "$file" ] || [ -L "$file" ] || continue
    printf '%s\0' "$file"
done | xargs -0 -r cp -P --parents -t "$work/$name")
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$top" log -1 --format=%ct)}
tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$epoch" \
    -C "$work" -czf "$work/SOURCES/$name.tar.gz" "$name"

rpmbuild -bb --nodeps --noclean --load "$top/packaging/rpm/debian-host.macros" \
    --define "_topdir $work" --define "_smp_ncpus_max 4" "$recipe"
mkdir -p "$out"
cp "$work"/RPMS/*/*.rpm "$out/"
package=$(find "$work/RPMS" -name "zel-meridan-$version-*.rpm" ! -name '*-debug*' | head -n 1)
echo "== $(basename "$package")"

# The files of the package (not its folders), man pages as installed before compression...
rpm -qp --nosignature --qf '[%{FILEMODES:perms} %{FILENAMES}\n]' "$package" |
    sed -n 's/^[^d][^ ]* \//\//p' | sed 's/\.gz$//' | LC_ALL=C sort >"$work/package"
# ...against a staged install of the build the package was made from.
build=$(find "$work/BUILD" -maxdepth 2 -name redhat-linux-build -type d | head -n 1)
DESTDIR="$work/stage" cmake --install "$build" >/dev/null
(cd "$work/stage" && find . -not -type d -printf '/%P\n') | LC_ALL=C sort >"$work/staged"
# The licence and the documentation the recipe adds, and the build-id links rpm adds, are the
# package's own.
own='^/usr/share/(licenses|doc)/zel-meridan[^/]*/|^/usr/lib/\.build-id/'
grep -vE "$own" "$work/package" >"$work/package-installed" || true
grep -E "$own" "$work/package" | sed 's/^/added by the package: /' || true
status=0
if diff "$work/staged" "$work/package-installed" >"$work/diff"; then
    echo "the package holds the staged install's $(wc -l <"$work/staged") files, no more, no fewer"
else
    echo "the package's files differ from the staged install's (< only staged, > only packaged):"
    cat "$work/diff"
    status=1
fi
# The bundle's private libraries are neither offered to other packages nor asked of them.
if rpm -qp --nosignature --provides --requires "$package" | grep -E 'libMeridan|libzel-meridan-gui'; then
    echo "the package offers or asks for a private library (above)"
    status=1
else
    echo "no private library among the package's Provides and Requires"
fi
exit "$status"
