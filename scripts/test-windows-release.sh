#!/usr/bin/env bash
# Unpacks the Windows release archive into a fresh Wine prefix, with nothing else installed, and
# runs an update through its tessel-cli.exe; the container must come out as the Linux build makes it.
# The help file in it is the Windows edition; it and the licence and notices have Windows' line ends.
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

python3 - "$WINEPREFIX/drive_c/$program" <<'PY'
import os, sys
def read(name, at_least):
    text = open(os.path.join(sys.argv[1], name), "rb").read()
    lines, crlf = text.count(b"\n"), text.count(b"\r\n")
    assert lines >= at_least and crlf == lines == text.count(b"\r"), f"{name}: {lines} lines, {crlf} ending in CR LF"
    return text
text = read("Tessel Help.txt", 100)
assert b"tessel-cli.exe" in text and b"installed as a command" not in text and b"{" not in text, \
    "Tessel Help.txt: not the Windows edition"
assert b"MIT License\r\n\r\nCopyright (c) 2026 The Tessel developers" in read("LICENSE.txt", 20)
notices = read("THIRD-PARTY-NOTICES.txt", 100)
for library, notice in [("libzip", b"Dieter Baron and Thomas Klausner"), ("zlib", b"Jean-loup Gailly"),
                        ("bzip2", b"Julian R Seward"), ("liblzma", b"Lasse Collin"), ("libzstd", b"Yann Collet"),
                        ("libarchive", b"Upstream-Name: libarchive"),
                        ("PPMd", b"Dmitry Shkarin : Public domain"), ("MinGW-w64", b"mingw-w64 project"),
                        ("winpthreads", b"winpthreads"), ("GCC runtime", b"GCC RUNTIME LIBRARY EXCEPTION")]:
    assert notice in notices, f"THIRD-PARTY-NOTICES.txt lacks the notice of {library}"
print("ok: in the archive, each with CR LF line ends: the Windows edition of the help file, LICENSE.txt, and"
      " THIRD-PARTY-NOTICES.txt with the notice of every library built in")
PY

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
