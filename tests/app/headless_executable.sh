#!/usr/bin/env bash
# `lanesmash` is the headless command line: it loads no window library, and hands windowed play to
# `lanesmash-window` from its own folder (never from PATH).
#   headless_executable.sh LANESMASH
set -uo pipefail
game=$1
status=0
fail() { echo "FAIL: $*"; status=1; }

libs=$(LD_TRACE_LOADED_OBJECTS=1 "$game")
if grep -Eiq 'libSDL2|libGL|libEGL|libepoxy|libX11|libasound|libpulse' <<<"$libs"; then
    fail "lanesmash loads window libraries:"$'\n'"$libs"
fi
echo "lanesmash loads $(grep -c '=>' <<<"$libs") libraries"

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
# No display: the window executable is reached and says so (its message, its exit code).
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$game" --data-dir "$work/data" 2>&1)
rc=$?
[[ $rc -eq 1 && $out == *"no display"* ]] || fail "play without a display: rc $rc: $out"
# Alone in a folder, with a decoy lanesmash-window on PATH: the missing backend is named, PATH unused.
mkdir -p "$work/alone" "$work/bin"
cp "$game" "$work/alone/lanesmash"
printf '#!/bin/sh\necho decoy ran\n' >"$work/bin/lanesmash-window" && chmod +x "$work/bin/lanesmash-window"
out=$(PATH="$work/bin:$PATH" "$work/alone/lanesmash" 2>&1)
rc=$?
[[ $rc -eq 1 && $out == *"no window backend"* && $out != *decoy* ]] || fail "no backend: rc $rc: $out"
# Usage errors of play options still come from lanesmash itself, before any exec.
out=$("$work/alone/lanesmash" --size 10x10 2>&1)
[[ $? -eq 2 && $out == *"--size"* ]] || fail "usage error: $out"
exit $status
