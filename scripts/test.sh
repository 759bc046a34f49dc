#!/usr/bin/env bash
# Installs what is needed, builds Dorvanta with every test and runs them:
# once in a normal build (warnings are errors), once under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the file-reader fuzz targets for a bounded time.
# Each test program runs once, whole, in one process, its tests in a shuffled order: a test that
# depends on an earlier one fails here, and nothing is run a second time to hide it. The sanitizer run prints through a private
# CUPS scheduler (scripts/print-scheduler.sh); the normal run has no printer at all, so both the
# printing and the no-printer paths are tried. The few screen tests that need a real window system
# run, in both runs, inside an X session with a window manager that ctest starts for their program
# (scripts/x-session.sh); they fail when none can be started. A failure fails the script after the
# closing count.
set -euo pipefail
cd "$(dirname "$0")/.."
logs=$(mktemp -d)

# CPU-seconds (user + sys) of every step, from the shell's own count of what its children used:
# the README's figures come from these lines at the end of the output.
# (`times` runs in this shell, not in a subshell, which would count only its own children.)
step_start=0
step_done() {
    local now
    times >"$logs/times"
    now=$(awk 'NR == 2 { split($1, u, /[ms]/); split($2, s, /[ms]/); printf "%.0f\n", u[1] * 60 + u[2] + s[1] * 60 + s[2] }' "$logs/times")
    echo "$1: $((now - step_start)) CPU-seconds" >>"$logs/steps"
    step_start=$now
}

scripts/install-deps.sh
step_done install

export QT_QPA_PLATFORM=offscreen
# GoogleTest shuffles every program's tests (ctest hands the environment down). The seed comes from
# the commit, so a run of the same commit repeats the same order, and is printed: run a failing
# program again with --gtest_shuffle --gtest_random_seed=<seed>, or the script with
# DORVANTA_TEST_SEED=<seed>.
commit=$(git rev-parse --short=8 HEAD 2>/dev/null || echo 0)
export GTEST_SHUFFLE=1 GTEST_RANDOM_SEED=${DORVANTA_TEST_SEED:-$((16#$commit % 99999 + 1))}
echo "tests shuffled with seed $GTEST_RANDOM_SEED"
# Sanitizer and fuzzer reports name functions and lines through llvm-symbolizer (package llvm-14,
# which does not put it on the PATH).
for symbolizer in /usr/lib/llvm-14/bin/llvm-symbolizer "$(command -v llvm-symbolizer || true)"; do
    if [ -x "$symbolizer" ]; then
        export ASAN_SYMBOLIZER_PATH="$symbolizer" UBSAN_SYMBOLIZER_PATH="$symbolizer"
        break
    fi
done
jobs=$(nproc)
failed_runs=0

# Counts the tests of the program results in <build>/test-results: passed, failed and skipped
# apart. A program that failed without a failing test in its results (it crashed, or a sanitizer
# stopped it) counts as one failed test.
count_tests() {
    local build=$1 log=$2
    local failed_programs
    failed_programs=$(sed -n 's/^[[:space:]]*[0-9]* - \([A-Za-z0-9_]*\) (.*$/\1/p' "$log" | sort -u)
    awk -v failed_programs="$failed_programs" '
        BEGIN { split(failed_programs, list, "\n"); for (i in list) if (list[i] != "") broken[list[i]] = 1 }
        FNR == 1 { program = FILENAME; sub(/.*\//, "", program); sub(/\.xml$/, "", program); seen[program] = 1 }
        /<testcase / {
            open_case = ($0 !~ /\/>[[:space:]]*$/)
            if ($0 ~ /status="notrun"/) next
            if ($0 ~ /result="skipped"/) { skipped++; next }
            run++
            current = program
        }
        /<failure/ && current != "" { failed++; failing[current] = 1; run--; current = "" }
        /<\/testcase>/ { current = "" }
        END {
            for (p in broken) if (!(p in failing)) failed++
            printf "%d %d %d\n", run, failed, skipped
        }' "$build"/test-results/*.xml 2>/dev/null || echo "0 0 0"
}

# Runs every test program of a build once; remembers a failure instead of stopping, so the count
# still comes out.
run_tests() {
    local build=$1
    shift
    rm -rf "$build/test-results"
    "$@" ctest --test-dir "$build" --output-on-failure -j "$jobs" 2>&1 | tee "$logs/$build.log" ||
        failed_runs=$((failed_runs + 1))
    count_tests "$build" "$logs/$build.log" >"$logs/$build.count"
}

# The closing line for both test runs, whatever ends the script: tests, not programs.
report() {
    local passed=0 failed=0 skipped=0 p f s
    for file in "$logs"/*.count; do
        [ -f "$file" ] || continue
        read -r p f s <"$file"
        passed=$((passed + p))
        failed=$((failed + f))
        skipped=$((skipped + s))
    done
    [ -f "$logs/steps" ] && cat "$logs/steps"
    echo "tests: $passed passed, $failed failed, $skipped skipped"
    rm -rf "$logs"
}
trap report EXIT

# The normal build optimizes as a release does (-O2, so the warnings that need the optimizer's
# analysis still come out) but writes no debug information, which would double its cost; the
# sanitizer build below keeps line tables for its reports. All three builds compile each target as
# one unit (cmake/DorvantaUnity.cmake), which more than halves their cost (docs/build-cost.md).
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
      -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DDORVANTA_WERROR=ON
cmake --build build -j "$jobs"
# Every catch must work: no program or library may have an unwind search table entry that covers
# no code (an exception through the code it shadows ends the program; CMakeLists.txt says more).
python3 scripts/check-unwind-tables.py build
# Every object must have read SQLCipher's header: a machine with the plain SQLite header hides a
# target that forgot SQLCipher's include folder, and a fresh machine then cannot build.
scripts/check-engine-header.sh build
# No header opens an anonymous namespace: every unit that includes it would get a copy of its own
# (the unity build turns off GCC's warning of it; the script says more).
scripts/check-headers.sh
step_done "normal build"
run_tests build env DORVANTA_TEST_PRINT_SKIP="the normal run has no printer; the sanitizer run prints through a private scheduler"
step_done "normal tests"
[ "$failed_runs" -eq 0 ] || exit 1

# The sanitizer build is compiled by clang, as the fuzz targets are: it compiles a unit in about
# half the time of GCC, and its precompiled headers pay (cmake/DorvantaPch.cmake). GCC's warnings
# are the normal build's. Unoptimized, with line tables only (-g1): enough for the reports to name
# functions and lines.
CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_CXX_FLAGS_DEBUG="-g1" -DCMAKE_C_FLAGS_DEBUG="-g1" -DDORVANTA_WERROR=ON \
      -DDORVANTA_SANITIZE=ON -DDORVANTA_BENCHMARKS=OFF
cmake --build build-asan -j "$jobs" --target dorvanta_tests
scripts/check-engine-header.sh build-asan
python3 scripts/check-unwind-tables.py build-asan
step_done "sanitizer build"
run_tests build-asan env ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    scripts/print-scheduler.sh
step_done "sanitizer tests"
[ "$failed_runs" -eq 0 ] || exit 1

# The fuzzers stop the script on a finding.
scripts/fuzz.sh
step_done fuzz
