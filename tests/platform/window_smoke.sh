#!/usr/bin/env bash
# The windowed game under a virtual X server: the autoplay bot from the lobby, screenshots at four
# moments (the lobby, mid-run on the track, the clear panel, an ad card over the clear), each checked
# for size and colours.
#   window_smoke.sh LANESMASH CHECKER WORKDIR [desktop|es3]
# With es3 the same four shots run on an OpenGL ES 3.0 context (the lobby through LANESMASH_GL, the
# others through --gl), each log must name an ES context, a driver held below ES 3.0 must give a
# clear error and exit code 1, and a misspelt LANESMASH_GL exit code 2. On desktop, replays that cannot
# play as recorded are refused in the window too.
set -uo pipefail
game=$1 check=$2 work=$3 gl=${4:-desktop}
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "xvfb-run not found: skipping the window smoke test (./scripts/test installs xvfb)"
    exit 77
fi
# A folder of its own in WORKDIR, so two runs never share one; it stays when a check fails.
mkdir -p "$work" && work=$(mktemp -d "$work/run.XXXXXX") || exit 1
shoot() {  # NAME FRAMES [VAR=VALUE...]: one run; its verdict goes to NAME.result
    local name=$1 frames=$2
    shift 2
    local log="$work/$name.log" args=()
    [[ $gl == es3 && $name != lobby ]] && args=(--gl es3)
    [[ $gl == es3 && $name == lobby ]] && export LANESMASH_GL=es3
    local t0=$SECONDS
    # Each run keeps its debug log (not shown on the terminal) in a folder of its own.
    if ! env XDG_STATE_HOME="$work/state-$name" "$@" xvfb-run -a -s "-screen 0 1280x720x24" "$game" --autoplay --seed 1 --size 1280x720 "${args[@]}" \
        --data-dir "$work/data-$name" --screenshot "$work/$name.png" --frames "$frames" >"$log" 2>&1; then
        { echo "$name: lanesmash failed:"; cat "$log"; } >"$work/$name.result"
        return 1
    fi
    # The context made is named in the debug log, never on the terminal.
    local debug="$work/state-$name/lanesmash/lanesmash.log"
    echo "$name: $frames frames at most, $((SECONDS - t0)) s, $(grep -m1 '^GL: ' "$debug")" \
        >"$work/$name.result"
    if [[ $gl == es3 ]] && ! grep -q '^GL: OpenGL ES 3' "$debug"; then
        echo "$name: the log names no OpenGL ES 3 context" >>"$work/$name.result"
        return 1
    fi
    # A player's terminal shows real problems only, one "lanesmash: " line each (no sound card here).
    if grep -v '^lanesmash: ' "$log" >"$work/$name.noise"; then
        { echo "$name: the game printed more than its problems:"; cat "$work/$name.noise"; } >>"$work/$name.result"
        return 1
    fi
    "$check" "$work/$name.png" "$name" >>"$work/$name.result" 2>&1
}
# Frame 1: the bot's press on START has just begun. Frame 600: running between walls (the tutorial
# is paged through by frame ~150). The clear: the bot's finish ends the run early, 30 frames later.
# The ad: the house network fills from the first second (the test's environment says no fill for the
# others) and the ad at the clear (about frame 2300) cannot close, so it is on screen at frame 2700.
# The four run side by side (each on its own X server) to keep the test short.
shoot lobby 1 & lobby=$!
shoot run 600 & run=$!
shoot clear 5000 & clear=$!
shoot ad 2700 LANESMASH_AD_FILL=house LANESMASH_AD_FIRST_INTERSTITIAL_AFTER=0 LANESMASH_AD_AUTO_CLOSE=0 \
    LANESMASH_AD_CLOSE_ENABLED_AFTER=3600 & ad=$!
status=0
for pid in $lobby $run $clear $ad; do wait "$pid" || status=1; done
if ! grep -q "HandleAdOpened" "$work/state-ad/lanesmash/lanesmash.log"; then
    echo "ad: the game never opened the ad" >>"$work/ad.result"
    status=1
fi
cat "$work"/lobby.result "$work"/run.result "$work"/clear.result "$work"/ad.result
refused() {  # NAME CODE MESSAGE COMMAND...: the command must exit with CODE and log MESSAGE
    local name=$1 code=$2 message=$3
    shift 3
    "$@" >"$work/$name.log" 2>&1
    local rc=$?
    # xvfb-run answers 5 of its own when it cannot clean up its folder (seen on a loaded machine); the
    # game's code is then in the log's message, which is still checked.
    [[ $rc == 5 ]] && grep -q 'xvfb-run: error: problem while cleaning up' "$work/$name.log" && rc=$code
    if [[ $rc == "$code" ]] && grep -qF "$message" "$work/$name.log"; then
        echo "$name: refused with code $code"
    else
        echo "$name: expected '$message' and code $code, got code $rc:"
        cat "$work/$name.log"
        status=1
    fi
}
if [[ $gl == es3 ]]; then
    # Mesa can be held to ES 2.0: the game must refuse it in words, never draw on it.
    grep -q Mesa "$work/run.log" &&
        refused es2-driver 1 "lanesmash: OpenGL ES 3.0 is not available" env MESA_GLES_VERSION_OVERRIDE=2.0 \
            xvfb-run -a -s "-screen 0 1280x720x24" "$game" --gl es3 --data-dir "$work/data-old" \
            --screenshot "$work/old.png" --frames 1
    # A misspelt LANESMASH_GL is a usage error before any window opens.
    refused bad-env 2 "LANESMASH_GL needs desktop or es3, got 'gles3'" \
        env LANESMASH_GL=gles3 "$game" --data-dir "$work/data-bad"
fi
if [[ $gl == desktop ]]; then
    # A sim's replay shown in the window: with its seed edited the run never ends, with its time steps
    # zeroed nothing plays; both are refused in words, as headless.
    "$game" sim --seed 3 --record "$work/sim.replay" --data-dir "$work/data-rec" >/dev/null
    sed 's/^seed 3$/seed 2147483648/' "$work/sim.replay" >"$work/seed.replay"
    sed 's/^f [^ ]*/f 0/' "$work/sim.replay" >"$work/still.replay"
    refused replay-seed 1 "seed.replay: the run did not end within its" \
        xvfb-run -a -s "-screen 0 1280x720x24" "$game" replay "$work/seed.replay" --window
    refused replay-still 1 "still.replay: every time step is 0" "$game" replay "$work/still.replay" --window
fi
(( status == 0 )) && rm -rf "$work"
exit $status
