#!/usr/bin/env bash
# Cross-compiles tessel-cli for Windows with MinGW-w64 and runs it under Wine on a small container:
# a check that the Windows side of the platform layer builds and behaves. Not part of the tests.
# (Debian has no libzip for MinGW, so the unzip module itself is not built here; the check uses a
# stand-in module of the wrong version to exercise loading it.)
set -euo pipefail
cd "$(dirname "$0")/.."

need=()
command -v x86_64-w64-mingw32-g++-posix >/dev/null || need+=(g++-mingw-w64-x86-64-posix)
command -v /usr/lib/wine/wine64 >/dev/null || need+=(wine64)
[ ${#need[@]} -eq 0 ] || { apt-get update -q && apt-get install -y -q --no-install-recommends "${need[@]}"; }

out=build-windows
rm -rf "$out" && mkdir -p "$out"
x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -Wall -Wextra -municode -static -I. \
    -DUNICODE -D_UNICODE -DNOMINMAX -DWIN32_LEAN_AND_MEAN \
    platform/*.cpp container/*.cpp update/*.cpp cli/*.cpp -o "$out/tessel-cli.exe"
x86_64-w64-mingw32-gcc -shared -I. tests/modules/wrongversion.c -o "$out/UnzDll.dll"

python3 tests/fuzz/make_seeds.py "$out/data"
cp "$out/data/container/two" "$out/mymod.gob"
cp "$out/data/listing/deflated" "$out/fix.zip"
export WINEDEBUG=-all WINEPREFIX="$PWD/$out/wine"
cd "$out"
wine=/usr/lib/wine/wine64
echo "== list";  $wine tessel-cli.exe list mymod.gob
echo "== plan";  $wine tessel-cli.exe plan fix.zip mymod.gob
echo "== apply (the stand-in module must be refused)"
if $wine tessel-cli.exe apply fix.zip mymod.gob; then echo "unexpected success"; exit 1; fi
cmp mymod.gob data/container/two && echo "container unchanged"
