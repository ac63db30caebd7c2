#!/usr/bin/env bash
# Takes a picture of the window as it opens, on a virtual X display.
# Usage: screenshot.sh PROGRAM OUTPUT.png
set -euo pipefail
program=$1 output=$2

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# A fresh home, so the window opens at its design position with no stored settings.
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home
export QT_QPA_PLATFORM=xcb

# There is no window manager: the window is the only thing on the black screen, so the picture
# of the whole screen, trimmed of its black border, is the window's client area.
xvfb-run --auto-servernum --server-args="-screen 0 800x600x24" bash -c '
    set -uo pipefail
    program=$1 output=$2 screen=$3/screen.png
    "$program" &
    pid=$!
    trap "kill $pid 2>/dev/null; wait $pid 2>/dev/null" EXIT
    last=
    for _ in $(seq 100); do
        sleep 0.3
        kill -0 $pid 2>/dev/null || { echo "the window program ended before it showed" >&2; exit 1; }
        import -window root "$screen" || exit 1
        # A screen still black trims to nothing, which ImageMagick remarks on: not a problem here.
        size=$(convert "$screen" -trim -format "%wx%h %#" info: 2>/dev/null)
        # Done once the window shows and two pictures in a row agree.
        if [ "${size%% *}" != 1x1 ] && [ "$size" = "$last" ]; then
            convert "$screen" -trim +repage -strip "$output"
            exit
        fi
        last=$size
    done
    echo "the window did not appear" >&2
    exit 1' screenshot "$program" "$output" "$home"
