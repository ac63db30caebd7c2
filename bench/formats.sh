#!/usr/bin/env bash
# Builds tessel-cli and times applying a solid 7z update against `7z x -mmt1` decoding it.
# Usage: bench/formats.sh [--work DIR] [--entries N] [--entry-mb MB] [--method M] [--runs N]
# The data lives in build-bench-formats/ (the build's file system; --work /dev/shm/... for tmpfs)
# and is removed afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh build test
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$(nproc)" --target tessel-cli UnzDll

work=build-bench-formats
args=()
while [ $# -gt 0 ]; do
    case "$1" in
        --work) work="$2"; shift 2 ;;
        *) args+=("$1"); shift ;;
    esac
done
trap 'rm -rf "$work"' EXIT
python3 bench/formats.py --cli build/bin/tessel-cli --work "$work" "${args[@]}"
