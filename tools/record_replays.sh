#!/usr/bin/env bash
# Records the replays under tests/replays/ again, with their expected traces (*.trace) and summary lines
# (*.out), after a change that moves them: new design tables (the replays name the tables' hashes and
# are refused with other ones), a new replay format, or a rule that changes what a session does.
#   tools/record_replays.sh [BUILD_DIR]      (default build/; configured and built when needed)
# clear and gameover are sim runs; window is a real window session under xvfb-run, driven with xdotool
# (drags, arrow keys, Esc to pause: tests/platform/window_input_smoke.py). Each one is replayed at once
# and must give its trace back byte for byte. The replays' regression test is app/replay_regression.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=$root/tests/replays
for tool in xvfb-run xdotool python3; do
    command -v "$tool" >/dev/null || { echo "record_replays: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
if [[ ! -f $build/CMakeCache.txt ]]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j4 --target lanesmash lanesmash-window
game=$build/lanesmash

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The recordings keep the ad settings they ran with; run them with the defaults, not a player's.
export XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
for var in $(compgen -e | grep '^LANESMASH_AD_' || true); do unset "$var"; done
mkdir -p "$out"

check() {  # NAME: the replay gives the recorded trace back
    "$game" replay "$out/$1.replay" --trace "$work/$1.trace" >"$work/$1.out"
    cmp -s "$work/$1.trace" "$out/$1.trace" || { echo "record_replays: $1 does not replay to its trace" >&2; exit 1; }
    cmp -s "$work/$1.out" "$out/$1.out" || { echo "record_replays: $1 does not replay to its summary" >&2; exit 1; }
}

# A clear of stage 1, and a game over on stage 30 at level 1, by the greedy bot.
"$game" sim --stage 1 --seed 3 --record "$out/clear.replay" --trace "$out/clear.trace" >"$out/clear.out"
check clear
"$game" sim --stage 30 --level 1 --seed 1 --record "$out/gameover.replay" --trace "$out/gameover.trace" \
    >"$out/gameover.out"
grep -q '"result":"gameover"' "$out/gameover.out" || { echo "record_replays: stage 30 at level 1 no longer ends in a game over; pick a harder stage" >&2; exit 1; }
check gameover

# A window session: lobby, stage select, a run with drags and keys, Esc pauses (its test replays it too).
python3 "$root/tests/platform/window_input_smoke.py" "$game" "$work" "$work/window"
cp "$work/window/session.replay" "$out/window.replay"
cp "$work/window/trace.jsonl" "$out/window.trace"
"$game" replay "$out/window.replay" >"$out/window.out"
check window
echo "record_replays: $(ls "$out"/*.replay | wc -l) replays recorded in ${out#"$root"/}"
