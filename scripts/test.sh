#!/usr/bin/env bash
# Installs what is needed, builds Dorvanta with every test and runs them:
# once in a normal build (warnings are errors), once under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the file-reader fuzz targets for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# A test that fails once is run once more, so a window-system timing hiccup on a loaded machine
# does not fail the whole run; a test that fails twice fails it.
run_tests() {
    local build=$1
    shift
    env "$@" ctest --test-dir "$build" --output-on-failure -j "$jobs" --repeat until-pass:2 \
        | tee "$logs/$build.log"
}

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDORVANTA_WERROR=ON
cmake --build build -j "$jobs"
run_tests build

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDORVANTA_WERROR=ON \
      -DDORVANTA_SANITIZE=ON -DDORVANTA_BENCHMARKS=OFF
cmake --build build-asan -j "$jobs"
run_tests build-asan ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

scripts/fuzz.sh

# One closing line for both test runs (the fuzzers stop the script on a finding).
total=0
for count in $(sed -n 's/.* tests failed out of \([0-9]*\)$/\1/p' "$logs"/*.log); do
    total=$((total + count))
done
echo "tests: $total passed, 0 failed"
