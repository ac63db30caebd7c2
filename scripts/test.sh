#!/usr/bin/env bash
# Builds Tessel and runs its tests, stage by stage.
# Usage: scripts/test.sh [STAGE]...    no STAGE: every stage, in the order below
#        scripts/test.sh --list        the stages and what each does
# Each stage installs the Debian packages it misses (scripts/deps.sh) and builds what it needs.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"

stage_names=()
declare -A stage_command stage_about
# stage NAME "WHAT IT DOES" COMMAND...: registers a stage; stages run in the order registered.
stage() {
    local name="$1" about="$2"
    shift 2
    stage_names+=("$name")
    stage_about[$name]="$about"
    stage_command[$name]="$*"
}

linux_build() {
    bash scripts/deps.sh build test
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSEL_BUILD_TESTS=ON
    cmake --build build --parallel "$jobs" "$@"
}

run_linux() {
    linux_build
    QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure --parallel "$jobs"
}

run_sanitize() {
    bash scripts/deps.sh build test
    cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSEL_BUILD_TESTS=ON \
        -DTESSEL_BUILD_GUI=OFF -DTESSEL_SANITIZE=ON
    cmake --build build-sanitize --parallel "$jobs"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --test-dir build-sanitize --output-on-failure --parallel "$jobs"
}

run_window() {
    bash scripts/windows-build.sh
    bash scripts/test-win32-window.sh
}

# The Windows stages after the first build only what changed since, so each can run alone.
run_dpi() {
    bash scripts/windows-build.sh
    bash scripts/test-win32-dpi.sh
}

run_installer() {
    bash scripts/windows-build.sh
    bash scripts/test-windows-installer.sh
}

run_release() {
    linux_build --target tessel-cli  # the container the archive's program must match
    bash scripts/test-windows-release.sh
}

stage linux "build/: the programs and every test, the Qt window's headless" run_linux
stage sanitize "build-sanitize/: the core and tessel-cli under AddressSanitizer and UBSan" run_sanitize
stage system-libzip "build-system-libzip/: UnzDll and its tests against Debian's libzip-dev" \
    bash scripts/test-system-libzip.sh
stage windows "build-windows/: MinGW cross-build, the core's tests and the golden tests under Wine" \
    bash scripts/test-windows.sh
stage window "the Win32 window under Wine on a virtual screen" run_window
stage dpi "the Win32 window under Wine at 96, 144 and 192 DPI, with screenshots" run_dpi
stage release "the Windows release archive, unpacked into a fresh Wine prefix" run_release
stage installer "the Windows installer (MSI): installed, opened with, upgraded, removed under Wine" \
    run_installer
stage package "the Debian package: lintian, validators, installed into a throwaway root" \
    bash scripts/test-package.sh

usage() {
    echo "Usage: scripts/test.sh [STAGE]...   (no STAGE: all of them)"
    echo "       scripts/test.sh --list"
}

if [ "${1:-}" = "--list" ]; then
    for name in "${stage_names[@]}"; do
        printf '  %-13s %s\n' "$name" "${stage_about[$name]}"
    done
    exit 0
fi
if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then
    usage
    exit 0
fi
chosen=("$@")
[ ${#chosen[@]} -gt 0 ] || chosen=("${stage_names[@]}")
for name in "${chosen[@]}"; do
    if [ -z "${stage_command[$name]+set}" ]; then
        echo "test.sh: unknown stage '$name'; the stages are: ${stage_names[*]}" >&2
        usage >&2
        exit 2
    fi
done

timings=()
report() {
    [ ${#timings[@]} -gt 0 ] || return 0
    echo "== stage times (wall clock, and the CPU time of everything the stage ran)"
    printf '  %s\n' "${timings[@]}"
}
trap 'report; rm -f "$cpu_file"' EXIT
# cpu: the CPU seconds (user and system) of every command this script has waited for so far. The
# shell itself must ask (a subshell would count its own children only).
cpu_file="$(mktemp)"
count_cpu() {
    times >"$cpu_file"
    cpu=$(awk 'NR == 2 { s = 0; for (i = 1; i <= 2; ++i) { split($i, t, /[ms]/); s += t[1] * 60 + t[2] } print int(s) }' \
        "$cpu_file")
}
minutes() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }
for name in "${chosen[@]}"; do
    echo "== stage $name: ${stage_about[$name]}"
    started=$SECONDS
    count_cpu
    cpu_before=$cpu
    # A subshell of its own, so that the stage's commands stop it at their first failure.
    set +e
    (
        set -e
        ${stage_command[$name]}
    )
    status=$?
    set -e
    count_cpu
    line="$(printf '%-13s %8s  (CPU %s)' "$name" "$(minutes $((SECONDS - started)))" "$(minutes $((cpu - cpu_before)))")"
    if [ $status -ne 0 ]; then
        timings+=("$line  FAILED")
        echo "test.sh: stage $name failed" >&2
        exit $status
    fi
    timings+=("$line")
done
