#!/usr/bin/env bash
# Builds Tessel and runs every test: once as shipped, once more for the core under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"

bash scripts/deps.sh build test

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSEL_BUILD_TESTS=ON
cmake --build build --parallel "$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure --parallel "$jobs"

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSEL_BUILD_TESTS=ON \
    -DTESSEL_BUILD_GUI=OFF -DTESSEL_SANITIZE=ON
cmake --build build-sanitize --parallel "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure --parallel "$jobs"
bash scripts/test-system-libzip.sh
bash scripts/test-windows.sh
bash scripts/test-win32-window.sh
bash scripts/test-win32-dpi.sh
bash scripts/test-windows-release.sh
bash scripts/test-windows-installer.sh
bash scripts/test-package.sh
