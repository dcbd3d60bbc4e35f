#!/usr/bin/env bash
# run-inputs.sh TARGET FOLDER...
# Runs the fuzz target once on every file in the folders, each in a process of its own so that
# one crash does not hide the next, and names every input that failed.
set -uo pipefail
target=$1
shift
# A crashed target cannot clean up after itself: its scratch folders go with this one, in memory
# where there is room (the targets sync files on every input).
memory=/dev/shm
[ -d "$memory" ] && [ -w "$memory" ] || memory=${TMPDIR:-/tmp}
TMPDIR=$(mktemp -d -p "$memory")
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
failed=()
count=0
for folder in "$@"; do
    [ -d "$folder" ] || continue
    for input in "$folder"/*; do
        [ -f "$input" ] || continue
        count=$((count + 1))
        if ! log=$("$target" -timeout=60 -rss_limit_mb=4096 "$input" 2>&1); then
            failed+=("$input")
            echo "== FAILED: $input"
            # The report without libFuzzer's own start-up lines.
            grep -v -e '^INFO: ' -e '^Running: ' <<<"$log" | head -n 40
        fi
    done
done
echo "$((count - ${#failed[@]})) of $count inputs passed"
if ((${#failed[@]})); then
    printf 'failed: %s\n' "${failed[@]}"
    exit 1
fi
[ "$count" -gt 0 ]
