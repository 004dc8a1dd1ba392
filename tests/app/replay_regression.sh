#!/usr/bin/env bash
# The committed replays (tests/replays/*.replay) play back to their committed trace and summary lines,
# byte for byte. After new design tables or a new replay format, tools/record_replays.sh records them
# again.
#   replay_regression.sh LANESMASH REPLAY_DIR
set -uo pipefail
game=$1 dir=$2
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
status=0 count=0
for replay in "$dir"/*.replay; do
    name=$(basename "$replay" .replay)
    count=$((count + 1))
    if ! "$game" replay "$replay" --trace "$work/$name.trace" >"$work/$name.out" 2>"$work/$name.err"; then
        echo "FAIL: $name: $(cat "$work/$name.err")"
        status=1
        continue
    fi
    for kind in trace out; do
        if ! cmp -s "$work/$name.$kind" "$dir/$name.$kind"; then
            echo "FAIL: $name: the replay's $kind differs from $name.$kind:"
            diff "$dir/$name.$kind" "$work/$name.$kind" | head -8
            status=1
        fi
    done
done
[[ $count -ge 3 ]] || { echo "FAIL: only $count replays in $dir"; status=1; }
[[ $status -eq 0 ]] && echo "$count replays give their traces back" || echo "(tools/record_replays.sh records them again after a change of the tables)"
exit $status
