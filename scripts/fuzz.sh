#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one for a bounded time.
# A finding fails the run and leaves the crashing input in build-fuzz/findings/. Every sanitizer
# report is a finding: the targets are built without recovery and the options below stop at the
# first report of AddressSanitizer or UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
# The fuzzing time is shared by the targets: DORVANTA_FUZZ_TOTAL_SECONDS in all (240 s, what four
# targets of 60 s took), or DORVANTA_FUZZ_SECONDS for each target.
total_seconds=${DORVANTA_FUZZ_TOTAL_SECONDS:-240}

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

# Optimized as fuzz targets usually are (-O1), with line tables only: enough for the reports to
# name functions and lines, at a fraction of the compile time of full debug information.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
    -DDORVANTA_FUZZ=ON -DDORVANTA_BENCHMARKS=OFF -DDORVANTA_TESTS=OFF
cmake --build build-fuzz --target fuzzers -j "$(nproc)"
python3 scripts/check-unwind-tables.py build-fuzz

# Targets built but not run, each with its reason (none at present).
held_back=()

mkdir -p build-fuzz/findings
shopt -s nullglob
targets=()
for target in build-fuzz/fuzz/fuzz_*; do
    if [ -f "$target" ] && [ -x "$target" ] && [[ " ${held_back[*]} " != *" $(basename "$target") "* ]]; then
        targets+=("$target")
    fi
done
seconds=${DORVANTA_FUZZ_SECONDS:-$(( total_seconds / (${#targets[@]} > 0 ? ${#targets[@]} : 1) ))}
if [ "$seconds" -lt 1 ]; then
    seconds=1
fi
for target in "${targets[@]}"; do
    name=$(basename "$target")
    corpus="build-fuzz/corpus/$name"
    mkdir -p "$corpus"
    # Checked-in seeds, and seeds the build makes (the shipped report definitions).
    seeds=()
    for dir in "fuzz/seeds/$name" "build-fuzz/seeds/$name"; do
        [ -d "$dir" ] && seeds+=("$dir")
    done
    echo "fuzzing $name for ${seconds}s"
    "$target" -max_total_time="$seconds" -rss_limit_mb=2048 \
        -artifact_prefix="build-fuzz/findings/$name-" "$corpus" "${seeds[@]}"
done
echo "fuzzing done"
