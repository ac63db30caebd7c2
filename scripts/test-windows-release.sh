#!/usr/bin/env bash
# Unpacks the Windows release archive into a fresh Wine prefix, with nothing else installed, and
# runs an update through its tessel-cli.exe; the container must come out as the Linux build makes it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/windows-release.sh
archive="$(ls build-windows/Tessel-*-win64.zip)"
test="$PWD/build-windows/release-test"
rm -rf "$test" && mkdir -p "$test"

source scripts/lib/wine.sh
unset DISPLAY WAYLAND_DISPLAY
new_wine_prefix "$test/wine"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$archive" "$WINEPREFIX/drive_c"
program="$(basename "$archive" .zip)"

python3 tests/fuzz/make_seeds.py "$test/seeds" >/dev/null
mkdir -p "$WINEPREFIX/drive_c/mods" "$test/linux"
cp "$test/seeds/container/two" "$WINEPREFIX/drive_c/mods/mymod.gob"
cp "$test/seeds/listing/deflated" "$WINEPREFIX/drive_c/mods/fix.zip"
cp "$test/seeds/container/two" "$test/linux/mymod.gob"
build/bin/tessel-cli apply "$test/seeds/listing/deflated" "$test/linux/mymod.gob" >/dev/null

output="$(wine "C:\\$program\\tessel-cli.exe" apply 'C:\mods\fix.zip' 'C:\mods\mymod.gob' | tr -d '\r')"
[ "$output" = "Update completed" ] || { echo "tessel-cli.exe from the archive: $output" >&2; exit 1; }
cmp "$WINEPREFIX/drive_c/mods/mymod.gob" "$test/linux/mymod.gob"
cmp "$WINEPREFIX/drive_c/mods/mymod.~go" "$test/seeds/container/two"
echo "ok: the release archive runs an update from a fresh prefix"
