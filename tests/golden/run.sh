#!/usr/bin/env bash
# Golden tests of tessel-cli: the same inputs give the same output and the same container bytes
# (shown by their SHA-256) wherever the program runs.
# Usage: tests/golden/run.sh PROGRAM [RUNNER]    e.g. build/bin/tessel-cli, or tessel-cli.exe wine
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
program="$(realpath "$1")"
runner=("${@:2}")
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

python3 "$here/make_inputs.py" "$work/in"
# Encrypted updates as 7-Zip writes them (WinZip AES, AE-2), with entries below and above 20 bytes.
for bits in 128 256; do
    (cd "$work/in" && 7z a -tzip -bd -bso0 -bsp0 -mem=AES$bits -p'open sesame' "7z-aes$bits.zip" \
        seven.txt short.txt)
done
printf 'open sesame\n' >"$work/in/password"
printf 'guess\n' >"$work/in/wrong"
# An update whose password is in a Windows code page ("pässwörd" in Windows-1252: Info-ZIP's zip takes
# the bytes it is given), and a password file holding those bytes, which are used as they are.
(cd "$work/in" && zip -q -P "$(printf 'p\xe4ssw\xf6rd')" cp1252.zip seven.txt short.txt)
printf 'p\xe4ssw\xf6rd\n' >"$work/in/cp1252-password"

# The same files as an update in a solid 7z archive, a tar.xz archive and a folder (plain.zip's
# files and a name in Windows-1252's letters), and a 7z archive whose data is damaged.
mkdir -p "$work/in/upd/mat" "$work/in/upd/new"
printf 'wall %.0s' $(seq 540) >"$work/in/upd/mat/Wall.MAT"
printf 'hello' >"$work/in/upd/new/readme.txt"
printf 'caf\xc3\xa9 au lait' >"$work/in/upd/$(printf 'caf\xc3\xa9.txt')"
(cd "$work/in/upd" && 7z a -t7z -ms=on -bd -bso0 -bsp0 ../solid.7z mat new "$(printf 'caf\xc3\xa9.txt')" &&
    tar -c -J -f ../upd.tar.xz --sort=name mat new "$(printf 'caf\xc3\xa9.txt')")
python3 - "$work/in/solid.7z" "$work/in/damaged.7z" <<'PYTHON'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
data[40] ^= 0x55
open(sys.argv[2], "wb").write(data)
PYTHON

cli() { "${runner[@]}" "$program" "$@" 2>&1 | tr -d '\r'; return "${PIPESTATUS[0]}"; }

# What readers see of a ZIP archive, without its dates: each name's stored bytes, host system,
# flags, method, size and checksum.
zipfacts() {
    python3 - "$1" <<'PYTHON'
import sys, zipfile
for i in zipfile.ZipFile(sys.argv[1]).infolist():
    raw = i.filename.encode("utf-8" if i.flag_bits & 0x800 else "cp437")
    print(repr(raw)[2:-1], i.create_system, i.flag_bits, i.compress_type, i.file_size, "%08x" % i.CRC, sep="\t")
PYTHON
}

transcript() {
    cd "$work"
    for update in plain oem 7z-aes128 7z-aes256; do
        rm -rf run && cp -r in run && cd run
        echo "== $update"
        cli plan "$update.zip" mymod.gob || echo "exit $?"
        cli apply --no-backup --password-file password "$update.zip" mymod.gob || echo "exit $?"
        cli list mymod.gob || echo "exit $?"
        sha256sum mymod.gob
        cd ..
    done
    rm -rf run && cp -r in run && cd run
    echo "== password file in a code page"
    cli apply --no-backup --password-file cp1252-password cp1252.zip mymod.gob || echo "exit $?"
    sha256sum mymod.gob
    cd ..
    rm -rf run && cp -r in run && cd run
    echo "== wrong password"
    cli apply --password-file wrong 7z-aes256.zip mymod.gob || echo "exit $?"
    cmp -s mymod.gob ../in/mymod.gob && echo "container unchanged"
    ls
    cd ..

    for update in solid.7z upd.tar.xz upd; do
        rm -rf run && cp -r in run && cd run
        echo "== $update"
        cli plan "$update" mymod.gob || echo "exit $?"
        cli apply --no-backup "$update" mymod.gob || echo "exit $?"
        sha256sum mymod.gob
        cd ..
    done
    rm -rf run && cp -r in run && cd run
    echo "== damaged 7z"
    cli apply damaged.7z mymod.gob || echo "exit $?"
    cmp -s mymod.gob ../in/mymod.gob && echo "container unchanged"
    cd ..

    rm -rf run && cp -r in run && cd run
    echo "== make-update"
    cli make-update release1.gob release2.gob -o fix.zip || echo "exit $?"
    zipfacts fix.zip
    cli apply --no-backup fix.zip release1.gob || echo "exit $?"
    cli list release1.gob || echo "exit $?"
    sha256sum release1.gob
    echo "== make-update, nothing changed"
    cli make-update release1.gob release1.gob -o again.zip || echo "exit $?"
    cp release2.gob copy.gob
    cli make-update release2.gob copy.gob -o again.zip || echo "exit $?"
    cli make-update release2.gob release1.gob -o fix.zip || echo "exit $?"
    cd ..

    rm -rf run && cp -r in run && cd run
    echo "== messages"
    head -c 100 plain.zip >cut.zip
    cli plan cut.zip mymod.gob || echo "exit $?"
    cli apply mymod.gob plain.zip || echo "exit $?"
    cli plan plain.zip seven.txt || echo "exit $?"
    cli check names.gob || echo "exit $?"
    cli extract names.gob -o out || echo "exit $?"
    cli plan --help || echo "exit $?"
    cd ..

    rm -rf run && cp -r in run && cd run
    echo "== pack"
    cli pack packme -o packed.gob || echo "exit $?"
    cli check packed.gob || echo "exit $?"
    cli list packed.gob || echo "exit $?"
    sha256sum packed.gob
    cli extract packed.gob -o unpacked || echo "exit $?"
    cli pack packme -o packed.gob || echo "exit $?"
    ls
}

transcript >"$work/transcript" 2>&1 || true
[ -z "${GOLDEN_WRITE:-}" ] || cp "$work/transcript" "$here/expected.txt"
if ! cmp -s "$work/transcript" "$here/expected.txt"; then
    echo "golden: ${runner[*]} $1 differs from tests/golden/expected.txt:" >&2
    diff -a "$here/expected.txt" "$work/transcript" >&2 || true
    exit 1
fi
echo "golden: ${runner[*]} $1 gives tests/golden/expected.txt"
