#!/usr/bin/env bash
# Builds the unzip module, tessel-cli and the core's tests against the system's libzip (Debian's
# libzip-dev), as a distribution builds Tessel: -DTESSEL_BUNDLED_LIBZIP=OFF, without the window,
# into build-system-libzip/, and runs those tests. The few that need our libzip patches skip there
# and say why.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"

bash scripts/deps.sh build test system-libzip

cmake -S . -B build-system-libzip -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSEL_BUNDLED_LIBZIP=OFF \
    -DTESSEL_BUILD_GUI=OFF -DTESSEL_BUILD_TESTS=ON
cmake --build build-system-libzip --parallel "$jobs" --target UnzDll tessel-cli tessel_platform_tests \
    tessel_container_tests tessel_archive_tests tessel_format_tests tessel_methods_tests tessel_decoder_tests tessel_update_tests \
    tessel_author_tests tessel_cli_tests
# The window logic's tests and the fuzz targets' replays are not built here.
ctest --test-dir build-system-libzip --output-on-failure --parallel "$jobs" -E '^tessel_window_tests_NOT_BUILT$' -LE '^fuzz$'
