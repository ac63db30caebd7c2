#!/usr/bin/env bash
# Fuzzes the container reader, the ZIP listing and every decoder of the unzip module (one target
# per method; InflateFuzzer holds the module's inflater against zlib) with libFuzzer for a fixed
# time each.
# Usage: bench/fuzz.sh [SECONDS per target, default 120] [TARGET...]
# Crashes are written to build-fuzz/crashes/; each one found belongs in a regression test.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-120}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(ContainerFuzzer ListingFuzzer InflateFuzzer Deflate64Fuzzer Bzip2Fuzzer LzmaFuzzer
    ZstdFuzzer XzFuzzer PpmdFuzzer)

bash scripts/deps.sh build
if ! command -v clang++ >/dev/null || ! dpkg-query -W -f='${Status}' libclang-rt-14-dev 2>/dev/null | grep -q "ok installed"; then
    apt-get install -y -q --no-install-recommends clang libclang-rt-14-dev
fi

cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTESSEL_FUZZ=ON -DTESSEL_BUILD_GUI=OFF -DTESSEL_BUILD_TESTS=OFF >/dev/null
cmake --build build-fuzz --parallel "$(nproc)" --target "${targets[@]}"

python3 tests/fuzz/make_seeds.py build-fuzz/seeds
mkdir -p build-fuzz/crashes
for target in "${targets[@]}"; do
    case "$target" in
        ContainerFuzzer) kind=container ;;
        ListingFuzzer) kind=listing ;;
        InflateFuzzer) kind=method-0 ;;
        Deflate64Fuzzer) kind=method-9 ;;
        Bzip2Fuzzer) kind=method-12 ;;
        LzmaFuzzer) kind=method-14 ;;
        ZstdFuzzer) kind=method-93 ;;
        XzFuzzer) kind=method-95 ;;
        PpmdFuzzer) kind=method-98 ;;
        *) echo "fuzz.sh: unknown target $target" >&2; exit 2 ;;
    esac
    corpus="build-fuzz/corpus/$kind"
    mkdir -p "$corpus"
    echo "== $target for ${seconds}s"
    build-fuzz/bin/$target "$corpus" "build-fuzz/seeds/$kind" -max_total_time="$seconds" \
        -artifact_prefix=build-fuzz/crashes/$target- -print_final_stats=1 2>&1 \
        | grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|==[0-9]+==ERROR|SUMMARY)|Done [0-9]+ runs" || true
done
ls build-fuzz/crashes
