#!/usr/bin/env bash
# Builds Tessel and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh build run
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSEL_BUILD_TESTS=OFF
cmake --build build --parallel "$(nproc)"
exec build/bin/tessel-cli --help
