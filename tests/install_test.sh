#!/usr/bin/env bash
# `cmake --install` into a fresh prefix: the installed game runs from another folder on the tables it
# installed, the desktop entry and the AppStream record pass their validators, the icons are PNGs of
# their sizes, and the fonts came along.
#   install_test.sh BUILD_DIR APP_ID
set -euo pipefail
build=$1 id=$2
for tool in desktop-file-validate appstreamcli; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool not found: skipping the install test (./scripts/test installs it)"
        exit 77
    fi
done
work=$(mktemp -d "${TMPDIR:-/tmp}/lanesmash-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log"
mkdir "$work/elsewhere"
cd "$work/elsewhere"

fail() { echo "install test: $*" >&2; exit 1; }
version=$("$prefix/bin/lanesmash" --version)
echo "$version"
grep -qx "design tables: $prefix/share/lanesmash/data" <<<"$version" || fail "the installed game reads other tables"
"$prefix/bin/lanesmash" sim --stage 1 --seed 3 >sim.json 2>sim.err || fail "sim failed: $(cat sim.err)"
grep -q '"result":"clear"' sim.json || fail "sim did not clear stage 1: $(cat sim.json)"
[ ! -s sim.err ] || fail "sim printed to stderr: $(cat sim.err)"

desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"
for size in 48 128 256; do
    png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
    [ -f "$png" ] || fail "no icon $png"
    # The PNG signature, then the IHDR chunk's width and height as 32-bit big-endian numbers.
    read -r w h < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
    [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "$png is ${w}x$h"
done
[ -f "$prefix/share/lanesmash/fonts/DejaVuSans-Bold.ttf" ] || fail "DejaVuSans-Bold.ttf was not installed"
# The installed window: lanesmash starts the windowed game beside it, which draws with the installed fonts.
if command -v xvfb-run >/dev/null; then
    mkdir data
    ASAN_OPTIONS=detect_leaks=0 LANESMASH_AD_FILL=none xvfb-run -a -s "-screen 0 640x360x24" \
        "$prefix/bin/lanesmash" --data-dir data --size 640x360 --screenshot shot.png --frames 5 >window.log 2>&1 ||
        fail "the installed game did not open its window: $(cat window.log)"
    [ -s shot.png ] || fail "the installed game wrote no screenshot"
fi
echo "installed and ran from $prefix"
