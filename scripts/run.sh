#!/usr/bin/env bash
# Installs what is needed, builds Dorvanta and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target dorvanta
exec build/bin/dorvanta "$@"
