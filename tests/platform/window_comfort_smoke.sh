#!/usr/bin/env bash
# The comfort options in the real window: the autoplay bot at level 1 on stage 10, where the first wall
# knocks it back. A first run's trace gives the frame of the knock-back; then four screenshots: just
# before it, and shortly after it with the options off, with reduced motion and with reduced flashing
# (each set in a settings.conf of its own). Beside them, the clear's last shot of a runner that stopped
# short of a bonus wall. Then the smallest window: a smaller size asked for opens at 360x480, the
# terminal says so, and the window manager is told it.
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
    local stage=${stage:-10}
    "$game" save write "$dir/data/Save.fun" level="${level:-1}" gold=0 stageLevel="$stage" stageLimitLevel="$stage" \
        clearStage=$((stage - 1)) highestScore=0 maxCombo=0 isTutorial=false || return 1
    printf '%b' "$settings" >"$dir/config/lanesmash/settings.conf"
    env XDG_CONFIG_HOME="$dir/config" XDG_STATE_HOME="$dir/state" xvfb-run -a -s "-screen 0 1280x720x24" \
        "$game" --autoplay --stage "$stage" --seed 1 --size 1280x720 --data-dir "$dir/data" --frames "$frames" \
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
# Stage 20 at level 5: the best combo is 5 of the course's 15 walls, so the runner stops short of the
# sixth bonus wall, where the ending's last shot stands; the clear panel is up by frame 3600.
stage=20 level=5 run finish 3600 "" --screenshot "$work/finish.png" & p5=$!
status=0
for p in $p1 $p2 $p3 $p4 $p5; do wait "$p" || status=1; done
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
verdict "the clear's last shot: no wall cut open in the lower right" corner "$work/finish.png"
mkdir -p "$work/small"
env XDG_CONFIG_HOME="$work/small" XDG_STATE_HOME="$work/small" xvfb-run -a -s "-screen 0 1280x720x24" \
    "$game" --size 240x160 --data-dir "$work/small/data" --frames 5 --screenshot "$work/small.png" \
    >"$work/small.log" 2>&1 || { echo "small: lanesmash failed:"; cat "$work/small.log"; status=1; }
verdict "a window asked for at 240x160 opens at the smallest readable size" size "$work/small.png" 360x480
if grep -q '^lanesmash: --size 240x160 is below the smallest window at which the texts read, 360x480' \
    "$work/small.log"; then
    echo "ok: the terminal says why"
else
    echo "FAILED: no word of the smallest window:"
    cat "$work/small.log"
    status=1
fi
# The window tells the window manager its smallest size, so no drag of an edge makes it smaller.
if command -v xprop >/dev/null && command -v xdotool >/dev/null; then
    hints=$(env XDG_CONFIG_HOME="$work/small" XDG_STATE_HOME="$work/small" xvfb-run -a -s "-screen 0 1280x720x24" \
        bash -c '"$1" --data-dir "$2" --frames 100000 >/dev/null 2>&1 & game=$!
                 id=$(timeout 60 xdotool search --sync --onlyvisible --name "Lane Smash" | head -1)
                 xprop -id "$id" WM_NORMAL_HINTS; kill "$game"; wait "$game"' _ "$game" "$work/small/data")
    if grep -q 'minimum size: 360 by 480' <<<"$hints"; then
        echo "ok: the window manager is told the smallest size"
    else
        echo "FAILED: the window's size hints name no minimum of 360 by 480: $hints"
        status=1
    fi
else
    echo "xprop or xdotool not found: the size hints are not checked (./scripts/test installs them)"
fi
(( status == 0 )) && rm -rf "$work"
exit $status
