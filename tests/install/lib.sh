# Shared by the install scripts (sourced, not run): a work folder removed at exit, and problems
# counted and reported per group of checks. A script ends with [ "$problems" -eq 0 ].

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
problems=0
problem() {
    echo "PROBLEM: $*" >&2
    problems=$((problems + 1))
}
# Ends a group of checks: "ok" when it raised no problem.
reported=0
pass_case() {
    if [ "$problems" -eq "$reported" ]; then echo "ok: $*"; else echo "not ok: $*"; fi
    reported=$problems
}
