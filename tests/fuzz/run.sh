#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UBSan) and
# runs each for a bounded time on a copy of its corpus, so the committed corpus
# stays small. usage: tests/fuzz/run.sh [SECONDS_PER_TARGET] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-20}
build=${2:-build-fuzz}
sanitizers="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="$sanitizers" -DVASKEL_BUILD_FUZZ=ON -DVASKEL_BUILD_TESTS=OFF \
    -DVASKEL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target reader_fuzz vaskel_options_fuzz viral_options_fuzz model_file_fuzz writers_fuzz >/dev/null
for target in reader vaskel_options viral_options model_file writers; do
    corpus=$(mktemp -d)
    cp tests/fuzz/corpus/$target/* "$corpus"/
    echo "fuzzing $target for ${seconds}s"
    # -close_fd_mask=3: the option parsers print their messages; keep the log readable.
    "$build/tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -close_fd_mask=3 -max_len=4096 \
        "$corpus" 2>"$build/$target.log" || { tail -n 40 "$build/$target.log"; exit 1; }
    grep -E '^#[0-9]+.*DONE' "$build/$target.log" | tail -n 1 || true
    rm -rf "$corpus"
done
