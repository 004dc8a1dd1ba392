#!/usr/bin/env bash
# The windowed game in portrait, as a phone holds it: the autoplay bot from the lobby in a 720x1280
# window, and in a 1080x2400 one with a notch of 120 pixels (--safe-area; its run on OpenGL ES 3.0),
# the lobby and mid-run on the track, each picture checked for the phone's layout.
#   window_portrait_smoke.sh LANESMASH CHECKER WORKDIR
set -uo pipefail
game=$1 check=$2 work=$3
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "xvfb-run not found: skipping the portrait smoke test (./scripts/test installs xvfb)"
    exit 77
fi
# A folder of its own in WORKDIR, so two runs never share one; it stays when a check fails.
mkdir -p "$work" && work=$(mktemp -d "$work/run.XXXXXX") || exit 1
shoot() {  # NAME KIND SIZE NOTCH FRAMES [ARGS...]: one run; its verdict goes to NAME.result
    local name=$1 kind=$2 size=$3 notch=$4 frames=$5
    shift 5
    local log="$work/$name.log"
    if ! env XDG_STATE_HOME="$work/state-$name" xvfb-run -a -s "-screen 0 1080x2400x24" "$game" --autoplay --seed 1 \
        --size "$size" --safe-area "$notch" --data-dir "$work/data-$name" --screenshot "$work/$name.png" \
        --frames "$frames" "$@" >"$log" 2>&1; then
        { echo "$name: lanesmash failed:"; cat "$log"; } >"$work/$name.result"
        return 1
    fi
    "$check" "$work/$name.png" "$kind" "$size" "$notch" >"$work/$name.result" 2>&1
}
# Frame 1: the lobby; frame 600: running between walls (as in the landscape smoke test).
shoot phone-lobby lobby 720x1280 0 1 & a=$!
shoot phone-run run 720x1280 0 600 & b=$!
shoot notch-lobby lobby 1080x2400 120 1 & c=$!
shoot notch-run run 1080x2400 120 600 --gl es3 & d=$!
status=0
for pid in $a $b $c $d; do wait "$pid" || status=1; done
cat "$work"/phone-lobby.result "$work"/phone-run.result "$work"/notch-lobby.result "$work"/notch-run.result
(( status == 0 )) && rm -rf "$work"
exit $status
