#!/usr/bin/env bash
# The Windows side: cross-builds Tessel (scripts/windows-build.sh) and runs the core's test programs
# and the tessel-cli golden tests under Wine, in a fresh Wine prefix inside build-windows/.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"

bash scripts/windows-build.sh

source scripts/lib/wine.sh
start_virtual_screen  # for the consoles that tests of console text open
new_wine_prefix "$PWD/build-windows/wine"

# A test program that Wine failed to start at all is started again (scripts/lib/run-under-wine.sh);
# each such start is said here, after the tests.
export TESSEL_WINE_RETRY_LOG="$PWD/build-windows/wine-restarts.log"
rm -f "$TESSEL_WINE_RETRY_LOG"
tests_passed=true
ctest --test-dir build-windows --output-on-failure --parallel "$jobs" || tests_passed=false
if [ -s "$TESSEL_WINE_RETRY_LOG" ]; then
    echo "Wine failed to start a test program; started again:"
    cat "$TESSEL_WINE_RETRY_LOG"
fi
$tests_passed

# tessel-cli's golden tests: the Linux program (when built) and the Windows one give the same.
[ ! -x build/bin/tessel-cli ] || bash tests/golden/run.sh build/bin/tessel-cli
bash tests/golden/run.sh build-windows/bin/tessel-cli.exe wine

# tessel-cli.exe on a console (a terminal, which Wine gives the program as its console) shows the
# container's names and its messages with their letters; redirected, the names are the container's
# bytes (Windows-1252 here).
console="$PWD/build-windows/console-test"
rm -rf "$console" && mkdir -p "$console"
PYTHONPATH=tests/support python3 - "$console/names.gob" <<'PY'
import sys
from gobfile import gob
with open(sys.argv[1], "wb") as f:
    f.write(gob([(b"caf\xe9\\men\xfc.mat", b"x" * 10), (b"plain.cog", b"y")]))
PY
cli="build-windows/bin/tessel-cli.exe"
on_console() {
    LC_ALL=C.UTF-8 script -qc "wine $cli $*" /dev/null | tr -d '\r' | sed 's/\x1b\[[0-9;?]*[A-Za-z]//g'
}
shown="$(on_console list "'$(winpath "$console/names.gob")'")"
grep -q -F 'café\menü.mat' <<<"$shown" || { echo "FAIL: names on the console: $shown" >&2; exit 1; }
shown="$(on_console list "'$(winpath "$console/gone-ä.gob")'")"
grep -q -F 'gone-ä.gob' <<<"$shown" || { echo "FAIL: message on the console: $shown" >&2; exit 1; }
wine "$cli" list "$(winpath "$console/names.gob")" >"$console/redirected.txt" 2>/dev/null
LC_ALL=C grep -q -a -F "$(printf 'caf\xe9\\men\xfc.mat')" "$console/redirected.txt" ||
    { echo "FAIL: redirected names are not the container's bytes" >&2; exit 1; }
echo "ok: tessel-cli.exe: names and messages shown on a console, the bytes when redirected"
