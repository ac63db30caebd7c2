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

cli() { "${runner[@]}" "$program" "$@" 2>&1 | tr -d '\r'; return "${PIPESTATUS[0]}"; }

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
    echo "== wrong password"
    cli apply --password-file wrong 7z-aes256.zip mymod.gob || echo "exit $?"
    cmp -s mymod.gob ../in/mymod.gob && echo "container unchanged"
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
