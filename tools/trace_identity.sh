#!/usr/bin/env bash
# Checks that a change left the game's behaviour alone: the committed replays play back to their traces
# and a set of sim traces (stages, bots, seeds, runs from the lobby) are byte-identical to a reference
# recorded before the change.
#   trace_identity.sh record DIR [LANESMASH]   record the reference into DIR (outside the repository)
#   trace_identity.sh check DIR [LANESMASH]    compare against it; exit 1 on any difference
set -uo pipefail
cd "$(dirname "$0")/.."
mode=${1:-} ref=${2:-}
game=${3:-build/lanesmash}
[[ ($mode == record || $mode == check) && -n $ref ]] || { echo "usage: $0 record|check DIR [LANESMASH]" >&2; exit 2; }
[[ -x $game ]] || { echo "$0: $game is not built" >&2; exit 2; }
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
out=$work/runs
mkdir -p "$out"

status=0
if ! bash tests/app/replay_regression.sh "$game" tests/replays >"$work/replays.txt" 2>&1; then
    cat "$work/replays.txt"
    status=1
fi

# name, then the sim's options
runs=()
for stage in 1 5 30 181 300; do
    for bot in greedy random casual idle; do
        for seed in 1 7; do
            runs+=("s${stage}-${bot}-${seed}|--stage $stage --bot $bot --seed $seed")
        done
    done
done
runs+=("s12-greedy-runs3|--stage 12 --bot greedy --seed 3 --runs 3")
runs+=("s2-casual-fresh|--stage 2 --bot casual --seed 5 --runs 2 --fresh")
runs+=("lobby-greedy|--from-lobby --bot greedy --seed 2")
runs+=("lobby-next|--from-lobby --next --bot greedy --seed 4 --runs 2")
runs+=("lobby-levelups|--from-lobby --levelups 2 --bot casual --seed 9 --data-dir $work/rich")
runs+=("lobby-idle|--from-lobby --bot idle --seed 1")

# A save with gold to spend on the lobby's level-up button.
mkdir -p "$work/rich"
"$game" save write "$work/rich/Save.fun" level=3 gold=9000 stageLevel=4 stageLimitLevel=6 clearStage=6 \
    highestScore=900 maxCombo=12 isTutorial=false >/dev/null || exit 1

for entry in "${runs[@]}"; do
    name=${entry%%|*} args=${entry#*|}
    # shellcheck disable=SC2086
    "$game" sim $args --trace "$out/$name.trace" >"$out/$name.out" 2>"$out/$name.err"
    echo $? >"$out/$name.rc"
done

if [[ $mode == record ]]; then
    rm -rf "$ref" && mkdir -p "$ref" && cp "$out"/* "$ref"/ || exit 1
    echo "recorded ${#runs[@]} sim runs into $ref"
    [[ $status -eq 0 ]] || echo "(the committed replays did not play back: see above)"
    exit $status
fi

differ=0
for f in "$ref"/*; do
    name=$(basename "$f")
    if ! cmp -s "$f" "$out/$name"; then
        echo "DIFFERS: $name"
        diff "$f" "$out/$name" | head -6
        differ=$((differ + 1))
    fi
done
[[ $differ -eq 0 ]] || status=1
[[ $status -eq 0 ]] && echo "identical: $(cat "$work/replays.txt" | tail -1); ${#runs[@]} sim runs byte for byte"
exit $status
