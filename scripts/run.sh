#!/usr/bin/env bash
# Installs what building and running need, builds Dorvanta and starts it.
# The program is built in its own folder, build-run/, without the tests and benchmarks, so that
# scripts/test.sh (build/ and build-asan/) and this script never rebuild each other's files.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --run
# Optimized as a release is, without debug information (which would double the compile time).
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
      -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DDORVANTA_TESTS=OFF -DDORVANTA_BENCHMARKS=OFF
cmake --build build-run --target dorvanta
exec build-run/bin/dorvanta "$@"
