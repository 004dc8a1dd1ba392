#!/usr/bin/env bash
# Every text from outside that the game echoes on the terminal (options, file names, environment
# variables, what a file holds) comes out cleaned: an escape sequence in it never reaches the terminal
# raw. Each row runs the game with an escape sequence in one place and looks for a raw ESC in its
# standard output and error. Rows that need a window run under xvfb-run, when it is there.
#   terminal_echo.sh LANESMASH
set -uo pipefail
game=$(realpath "$1")
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
e=$'\e[31m'
bad="$work/x${e}y"      # a path with an escape sequence in its name; nothing there
file="$work/f${e}g"     # a file of that kind of name, where a folder is wanted
: >"$file"
mkdir -p "$work/data" "$work/conf/lanesmash" "$work/conf-ads/lanesmash" "$work/tables"
printf 'pauseOnFocusLoss = %s\n%s = 1\n' "$e" "$e" >"$work/conf/lanesmash/settings.conf"
printf 'latency = %s\n%s = 1\n' "$e" "$e" >"$work/conf-ads/lanesmash/ads.conf"
printf 'Stage,Totalwalls\n%s,10\n' "$e" >"$work/tables/StageLvDesign.csv"
cp "$(dirname "$0")/../../data/PlayerLvDesign.csv" "$work/tables/"
printf 'lanesmash-replay 1\nseed%s 1\n' "$e" >"$work/bad.replay"
printf 'Level\n%s\n' "$e" >"$work/text.csv"
fields=(level=1 gold=0 stageLevel=1 stageLimitLevel=2 clearStage=1 highestScore=0 maxCombo=0 isTutorial=true)

status=0 rows=0 prefix=()
row() {  # NAME [VAR=VALUE...] -- ARGS...: the game with these variables and arguments
    local name=$1 vars=()
    shift
    while [[ $1 != -- ]]; do vars+=("$1"); shift; done
    shift
    rows=$((rows + 1))
    local out
    out=$(cd "$work" && timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME="$work/conf-none" \
        XDG_STATE_HOME="$work/state" "${vars[@]}" "${prefix[@]}" "$game" "$@" 2>&1 </dev/null)
    if [[ $out == *$'\e'* ]]; then
        echo "FAIL: $name: a raw escape sequence reached the terminal:"
        printf '%q\n' "$out" | head -c 600
        echo
        status=1
    elif [[ $out != *'\x1b'* && $out != *'\u001b'* ]]; then
        echo "FAIL: $name: the text is not shown (cleaned) to check: $out"
        status=1
    fi
}
window() {  # as row, under a virtual X server
    command -v xvfb-run >/dev/null 2>&1 || { echo "skipped without xvfb-run: $1"; return; }
    prefix=(xvfb-run -a -s "-screen 0 640x480x24")
    row "$@"
    prefix=()
}
row "an unknown option" -- "--x$e"
row "an unknown sim option" -- sim "--x$e"
row "a table's name" -- table show "$bad.csv"
row "a table's text" -- table show "$work/text.csv"
row "a save's name" -- save show "$bad.fun"
row "a save write's folder" -- save write "$bad/Save.fun" "${fields[@]}"
row "a save field's value" -- save write "$work/s.fun" "level=$e"
row "a save field's name" -- save write "$work/s.fun" "$e=1"
row "a replay's name" -- replay "$bad.replay"
row "a replay's header" -- replay "$work/bad.replay"
row "a replay's name, in the window" -- replay "$bad.replay" --window
row "--data-dir" -- sim --data-dir "$file/data"
row "--trace" -- sim --data-dir "$work/data" --trace "$file/trace"
row "--record" -- sim --data-dir "$work/data" --record "$file/replay"
row "--trace of play" -- --data-dir "$work/data" --trace "$file/trace"
row "TMPDIR" TMPDIR="$file" -- sim
row "LANESMASH_RESOURCE_DIR" LANESMASH_RESOURCE_DIR="$bad" -- sim --data-dir "$work/data"
row "a design table's cell" LANESMASH_RESOURCE_DIR="$work/tables" -- sim --data-dir "$work/data"
row "LANESMASH_RESOURCE_DIR in --version" LANESMASH_RESOURCE_DIR="$bad" -- --version
row "ads.conf" XDG_CONFIG_HOME="$work/conf-ads" -- sim --data-dir "$work/data"
row "ads.conf's folder" XDG_CONFIG_HOME="$bad" LANESMASH_AD_LATENCY="$e" -- sim --data-dir "$work/data"
row "LANESMASH_AD_*" LANESMASH_AD_REWARD_AMOUNT="$e" -- sim --data-dir "$work/data"
row "LANESMASH_GL" LANESMASH_GL="$e" -- --data-dir "$work/data"
row "SDL_VIDEODRIVER" SDL_VIDEODRIVER="$e" -- --data-dir "$work/data"
row "settings.conf" XDG_CONFIG_HOME="$work/conf" -- --data-dir "$work/data"
window "ads.conf in the window" XDG_CONFIG_HOME="$work/conf-ads" -- --data-dir "$work/data" \
    --screenshot "$work/shot.png" --frames 2
window "XDG_STATE_HOME" XDG_STATE_HOME="$file" -- --data-dir "$work/data" --screenshot "$work/shot.png" --frames 2
window "--screenshot" -- --data-dir "$work/data" --screenshot "$file/shot.png" --frames 2
window "--record" -- --data-dir "$work/data" --record "$file/replay" --frames 2
# A data folder with an escape sequence in its name: the damaged save's notice and the lock name it.
mkdir -p "$bad-data" && printf 'junk' >"$bad-data/Save.fun"
row "a damaged save's folder in the sim" -- sim --data-dir "$bad-data"
window "LANESMASH_DATA_DIR with a damaged save" LANESMASH_DATA_DIR="$bad-data" -- --screenshot "$work/shot.png" \
    --frames 2
printf 'junk' >"$bad-data/Save.fun"
window "a damaged save's folder in the window" -- --data-dir "$bad-data" --screenshot "$work/shot.png" --frames 2
echo "$rows rows"
exit $status
