#!/usr/bin/env bash
# Stops what start-display.sh started, by the process ids it recorded.
set -u
state=$1

# Running, and not only a zombie: they are nobody's children once start-display.sh has ended,
# and where no one reaps orphans an ended one stays a zombie.
running() {
    local stat
    stat=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null) || return 1
    [ "${stat%% *}" != Z ]
}

for name in wm xvfb bus system-bus; do
    if [ -f "$state/$name.pid" ]; then
        pid=$(cat "$state/$name.pid")
        kill "$pid" 2>/dev/null
        for _ in $(seq 1 50); do running "$pid" || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null
        rm -f "$state/$name.pid"
    fi
done
rm -rf "$state/display" "$state/bus" "$state/system-bus" "$state/bus-home" "$state/window-manager"
exit 0
