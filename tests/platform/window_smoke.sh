#!/usr/bin/env bash
# The windowed game under a virtual X server: the autoplay bot from the lobby, screenshots at three
# moments (the lobby, mid-run on the track, the clear panel), each checked for size and colours.
#   window_smoke.sh LANESMASH CHECKER WORKDIR
set -uo pipefail
game=$1 check=$2 work=$3
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "xvfb-run not found: skipping the window smoke test (./scripts/test installs xvfb)"
    exit 77
fi
rm -rf "$work" && mkdir -p "$work"
shoot() {  # NAME FRAMES: one run; its verdict goes to NAME.result
    local name=$1 frames=$2
    local log="$work/$name.log"
    local t0=$SECONDS
    if ! xvfb-run -a -s "-screen 0 1280x720x24" "$game" --autoplay --seed 1 --size 1280x720 \
        --data-dir "$work/data-$name" --screenshot "$work/$name.png" --frames "$frames" >"$log" 2>&1; then
        { echo "$name: lanesmash failed:"; cat "$log"; } >"$work/$name.result"
        return 1
    fi
    echo "$name: $frames frames at most, $((SECONDS - t0)) s" >"$work/$name.result"
    # A player's terminal shows real problems only, one "lanesmash: " line each (no sound card here).
    if grep -v '^lanesmash: ' "$log" >"$work/$name.noise"; then
        { echo "$name: the game printed more than its problems:"; cat "$work/$name.noise"; } >>"$work/$name.result"
        return 1
    fi
    "$check" "$work/$name.png" "$name" >>"$work/$name.result" 2>&1
}
# Frame 1: the bot's press on START has just begun. Frame 600: running between walls (the tutorial
# is paged through by frame ~150). The clear: the bot's finish ends the run early, 30 frames later.
# The three run side by side (each on its own X server) to keep the test short.
shoot lobby 1 & lobby=$!
shoot run 600 & run=$!
shoot clear 5000 & clear=$!
status=0
for pid in $lobby $run $clear; do wait "$pid" || status=1; done
cat "$work"/lobby.result "$work"/run.result "$work"/clear.result
exit $status
