#!/usr/bin/env bash
# The same game in the browser build: the headless sim compiled to WebAssembly and run under Node
# prints, byte for byte, the trace and summary lines the native sim prints, for a table of stages,
# bots and seeds (early and late stages, every bot, a campaign of runs, a start from the lobby), and
# writes the same save; the committed replays play back to their committed traces there too.
# Before all that, the web build's stand-ins for the floating-point conversions its C++ library lacks
# print what the native library prints for a table of values (charconv_check.cpp).
#   sim_identity.sh NATIVE_BUILD_DIR WEB_BUILD_DIR REPLAY_DIR
set -uo pipefail
native=$1/lanesmash webjs=$2/lanesmash.js replays=$3
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
web() { node "$webjs" "$@"; }

cases=(
  "--stage 1 --seed 1 --bot greedy"
  "--stage 2 --seed 7 --bot random"
  "--stage 3 --seed 5 --bot casual"
  "--stage 6 --seed 2 --bot idle"
  "--stage 45 --seed 3 --bot greedy --level 40 --gold 5000"
  "--stage 120 --seed 11 --bot casual --level 120"
  "--stage 300 --seed 4 --bot greedy --level 300"
  "--stage 1 --seed 9 --bot greedy --runs 4"
  "--seed 2 --bot greedy --from-lobby --next"
)
passed=0 failed=0
if cmp -s <("$1/charconv_check") <(node "$2/charconv_check.js"); then
  passed=$((passed + 1))
else
  echo "FAIL: the web build's number conversions differ from the native ones:"
  diff <("$1/charconv_check") <(node "$2/charconv_check.js") | head -6
  failed=$((failed + 1))
fi
for i in "${!cases[@]}"; do
  read -ra args <<<"${cases[$i]}"
  ok=1
  for side in native web; do
    mkdir -p "$work/$i.$side"
    if [ $side = native ]; then run=("$native"); else run=(web); fi
    if ! "${run[@]}" sim "${args[@]}" --data-dir "$work/$i.$side/data" --trace "$work/$i.$side/trace" \
        >"$work/$i.$side/out" 2>"$work/$i.$side/err"; then
      echo "FAIL: sim ${cases[$i]} ($side): $(head -3 "$work/$i.$side/err")"
      ok=0
    fi
  done
  for kind in trace out data/Save.fun; do
    # A run lost before any clear writes no save on either side.
    [ -e "$work/$i.native/$kind" ] || [ -e "$work/$i.web/$kind" ] || continue
    if [ $ok = 1 ] && ! cmp -s "$work/$i.native/$kind" "$work/$i.web/$kind"; then
      echo "FAIL: sim ${cases[$i]}: the web build's $kind differs from the native one"
      diff <(head -c 200000 "$work/$i.native/$kind") <(head -c 200000 "$work/$i.web/$kind") | head -6
      ok=0
    fi
  done
  [ -s "$work/$i.native/trace" ] || { echo "FAIL: sim ${cases[$i]}: empty trace"; ok=0; }
  if [ $ok = 1 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
done

# The replays, through the regression check the native build runs, with the web build as the game.
printf '#!/bin/sh\nexec node "%s" "$@"\n' "$(realpath "$webjs")" >"$work/lanesmash-web"
chmod +x "$work/lanesmash-web"
if bash "$(dirname "$0")/../app/replay_regression.sh" "$work/lanesmash-web" "$replays"; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
fi
echo "sim identity: $passed passed, $failed failed"
[ $failed -eq 0 ]
