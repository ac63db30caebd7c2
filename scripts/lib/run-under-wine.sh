#!/usr/bin/env bash
# How ctest runs a Windows test program: under Wine (the toolchain file's emulator).
#
# Wine now and then fails to start a program at all: it ends within a few hundredths of a second
# with a non-zero status and not a byte written, where a test program writes its first line before
# it runs anything. Such a start is not a test's result: it is written to $TESSEL_WINE_RETRY_LOG
# (when set) and the program is started again, at most twice. A run that wrote anything, passing
# or failing, is the result as it stands.
set -uo pipefail

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

for attempt in 1 2 3; do
    wine "$@" >"$out/stdout" 2>"$out/stderr"
    status=$?
    if [ "$status" -eq 0 ] || [ -s "$out/stdout" ] || [ -s "$out/stderr" ]; then
        break
    fi
    note="wine ended with status $status before $(basename "$1") wrote anything (start $attempt of 3): $*"
    echo "$note" >&2
    [ -z "${TESSEL_WINE_RETRY_LOG:-}" ] || echo "$note" >>"$TESSEL_WINE_RETRY_LOG"
done
cat "$out/stdout"
cat "$out/stderr" >&2
exit "$status"
