#!/usr/bin/env bash
# Builds tessel-cli and benchmarks it against copying the container plus unzip -p of the update,
# with and without flushing the copy to the disk.
# Usage: bench/run.sh [--scaling] [--runs N] [--only CASE] [--compare OTHER_CLI]...
#    or: bench/run.sh methods [--size 40MB] [--runs N] [--methods LZMA,PPMd] [--places shm,disk] [--cpus all,0]
#        (every compression method against 7z x and zstd; see bench/methods.py)
# The data lives in build-bench/ (the build's file system) and is removed afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh build
command -v unzip >/dev/null || apt-get install -y -q --no-install-recommends unzip
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$(nproc)" --target tessel-cli UnzDll

mkdir -p build-bench
trap 'rm -rf build-bench' EXIT
if [ "${1:-}" = methods ]; then
    shift
    command -v 7z >/dev/null && command -v zstd >/dev/null || apt-get install -y -q --no-install-recommends p7zip-full zstd
    python3 bench/methods.py --cli build/bin/tessel-cli --disk-dir build-bench "$@"
else
    python3 bench/bench.py --cli build/bin/tessel-cli --work build-bench "$@"
fi
