#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one for a bounded time.
# A finding fails the run and leaves the crashing input in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${DORVANTA_FUZZ_SECONDS:-60}

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DDORVANTA_FUZZ=ON -DDORVANTA_BENCHMARKS=OFF -DDORVANTA_TESTS=OFF
cmake --build build-fuzz --target fuzzers -j "$(nproc)"

mkdir -p build-fuzz/findings
shopt -s nullglob
for target in build-fuzz/fuzz/fuzz_*; do
    [ -f "$target" ] && [ -x "$target" ] || continue
    name=$(basename "$target")
    corpus="build-fuzz/corpus/$name"
    mkdir -p "$corpus"
    seeds="fuzz/seeds/$name"
    [ -d "$seeds" ] || seeds=""
    echo "fuzzing $name for ${seconds}s"
    "$target" -max_total_time="$seconds" -rss_limit_mb=2048 \
        -artifact_prefix="build-fuzz/findings/$name-" "$corpus" $seeds
done
echo "fuzzing done"
