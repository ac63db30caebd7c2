#!/usr/bin/env bash
# The Windows side: cross-builds Tessel (scripts/windows-build.sh) and runs the core's test programs
# and the tessel-cli golden tests under Wine, in a fresh Wine prefix inside build-windows/.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"

bash scripts/windows-build.sh

export WINEPREFIX="$PWD/build-windows/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
wineserver -k >/dev/null 2>&1 || true  # still serving an earlier prefix of this name
rm -rf "$WINEPREFIX" && mkdir -p "$WINEPREFIX"
# One server for the whole run: without it every test process waits for the last one's server to
# linger out, holding ctest's pipe.
wineserver -p </dev/null >/dev/null 2>&1
wine cmd /c exit </dev/null >/dev/null 2>&1
# Debian's Wine does not find its own fonts: windows and dialogs need them in the prefix.
cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

ctest --test-dir build-windows --output-on-failure --parallel "$jobs"

# tessel-cli's golden tests: the Linux program (when built) and the Windows one give the same.
[ ! -x build/bin/tessel-cli ] || bash tests/golden/run.sh build/bin/tessel-cli
bash tests/golden/run.sh build-windows/bin/tessel-cli.exe wine
