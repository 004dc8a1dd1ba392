#!/usr/bin/env bash
# The comfort options in the real window: the autoplay bot at level 1 on stage 10, where the first wall
# knocks it back. A first run's trace gives the frame of the knock-back; then four screenshots: just
# before it, and shortly after it with the options off, with reduced motion and with reduced flashing
# (each set in a settings.conf of its own).
#   window_comfort_smoke.sh LANESMASH CHECKER WORKDIR
set -uo pipefail
game=$1 check=$2 work=$3
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "xvfb-run not found: skipping the window comfort test (./scripts/test installs xvfb)"
    exit 77
fi
mkdir -p "$work" && work=$(mktemp -d "$work/run.XXXXXX") || exit 1
run() {  # NAME FRAMES SETTINGS [OPTIONS...]: one window run in a folder of its own
    local name=$1 frames=$2 settings=$3
    shift 3
    local dir="$work/$name"
    mkdir -p "$dir/data" "$dir/config/lanesmash" "$dir/state"
    "$game" save write "$dir/data/Save.fun" level=1 gold=0 stageLevel=10 stageLimitLevel=10 clearStage=9 \
        highestScore=0 maxCombo=0 isTutorial=false || return 1
    printf '%b' "$settings" >"$dir/config/lanesmash/settings.conf"
    env XDG_CONFIG_HOME="$dir/config" XDG_STATE_HOME="$dir/state" xvfb-run -a -s "-screen 0 1280x720x24" \
        "$game" --autoplay --stage 10 --seed 1 --size 1280x720 --data-dir "$dir/data" --frames "$frames" \
        "$@" >"$dir/log" 2>&1 || { echo "$name: lanesmash failed:"; cat "$dir/log"; return 1; }
}
run probe 400 "" --trace "$work/probe.trace" --screenshot "$work/probe.png" || exit 1
knock=$(grep -m1 '"state":"KnockBack"' "$work/probe.trace" | sed 's/^{"frame":\([0-9]*\),.*/\1/')
[[ $knock =~ ^[0-9]+$ ]] || { echo "no knock-back in the first 400 frames"; cat "$work/probe.trace"; exit 1; }
echo "the knock-back at frame $knock"
# Six frames in, the jolt is near its widest and the flash still strong.
run before $((knock - 3)) "" --screenshot "$work/before.png" & p1=$!
run usual $((knock + 6)) "" --screenshot "$work/usual.png" & p2=$!
run motion $((knock + 6)) "reducedMotion = true\n" --screenshot "$work/motion.png" & p3=$!
run flashing $((knock + 6)) "reducedFlashing = true\n" --screenshot "$work/flashing.png" & p4=$!
status=0
for p in $p1 $p2 $p3 $p4; do wait "$p" || status=1; done
(( status == 0 )) || exit 1
verdict() {  # WHAT CHECK-ARGUMENTS...
    local what=$1
    shift
    if out=$("$check" "$@" 2>&1); then
        echo "ok: $what | $out"
    else
        echo "FAILED: $what | $out"
        status=1
    fi
}
verdict "the camera shakes with the options off" camera "$work/before.png" "$work/usual.png" moved
verdict "reduced motion: the camera holds still" camera "$work/before.png" "$work/motion.png" still
verdict "the edges flash red with the options off" edge "$work/usual.png" flash
verdict "reduced motion leaves the flash" edge "$work/motion.png" flash
verdict "reduced flashing: no flash, a steady frame" edge "$work/flashing.png" steady
(( status == 0 )) && rm -rf "$work"
exit $status
