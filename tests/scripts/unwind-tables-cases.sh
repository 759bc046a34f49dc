#!/usr/bin/env bash
# scripts/check-unwind-tables.py against real linkers. A small program throws through a function
# that starts where an empty frame description (one that covers no code, as GCC emits for an empty
# cold part) also starts, and catches the exception in main:
# - linked with lld (Debian 12's keeps the empty description in the search table), the unwinder
#   finds the empty description, the exception ends the program, and the check fails, naming the
#   file and the address;
# - linked with the compiler's default linker (GNU ld, which the optimized builds use), the catch
#   works and the check passes.
# Files that are no ELF program and CMake's own probes are not read.
#
#     tests/scripts/unwind-tables-cases.sh [C++ compiler]
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
check_script=$(realpath "$here/../../scripts/check-unwind-tables.py")
compiler=${1:-c++}
# shellcheck source=scripts/lib/private-dir.sh
source "$here/../../scripts/lib/private-dir.sh"
private_dir_on_exit
private_dir_make unwind-tables-cases || { echo "unwind-tables-cases: no temporary folder" >&2; exit 1; }
scratch=$PRIVATE_DIR

failures=0
check() {
    local name=$1
    shift
    if "$@"; then
        echo "ok - $name"
    else
        echo "FAIL - $name"
        sed 's/^/    /' "$scratch/out" "$scratch/err" 2>/dev/null
        failures=$((failures + 1))
    fi
}

# middle() calls thrower(); `empty` is a function of no bytes at middle's own address.
cat >"$scratch/shadow.s" <<'EOF'
    .text
    .globl  middle
    .type   middle, @function
empty:
    .cfi_startproc
    .cfi_endproc
middle:
    .cfi_startproc
    subq    $8, %rsp
    .cfi_def_cfa_offset 16
    call    thrower
    addq    $8, %rsp
    .cfi_def_cfa_offset 8
    ret
    .cfi_endproc
    .size   middle, .-middle
    .section .note.GNU-stack,"",@progbits
EOF
cat >"$scratch/main.cpp" <<'EOF'
extern "C" void middle();
extern "C" void thrower() { throw 42; }
int main()
{
    try {
        middle();
    } catch (int) {
        return 0;
    }
    return 1;
}
EOF

# link NAME [LINKER FLAG...]: the program built into its own folder, NAME/program.
link() {
    local name=$1
    shift
    mkdir -p "$scratch/$name/CMakeFiles"
    "$compiler" -O2 "$@" "$scratch/main.cpp" "$scratch/shadow.s" -o "$scratch/$name/program" \
        2>"$scratch/err" || { echo "cannot link with $*:" >&2; cat "$scratch/err" >&2; return 1; }
    # A probe under CMakeFiles/ and a file that only looks like a program are not read.
    cp "$scratch/$name/program" "$scratch/$name/CMakeFiles/probe"
    printf '\177ELF but nothing more' >"$scratch/$name/not-a-program"
}

run_check() {
    python3 "$check_script" "$@" >"$scratch/out" 2>"$scratch/err"
    status=$?
}

program_status() {
    "$1" >/dev/null 2>&1
    echo $?
}

middle_address() {
    printf '%#x' "$((16#$(nm "$1" | awk '$3 == "middle" { print $1 }')))"
}

if link lld -fuse-ld=lld; then
    program=$scratch/lld/program
    check "lld: the exception ends the program" [ "$(program_status "$program")" -ne 0 ]
    run_check "$scratch/lld"
    check "lld: the check fails" [ "$status" -eq 1 ]
    check "lld: the check names the program and the shadowed address" \
        grep -qF "$program: the unwind search table's entry for $(middle_address "$program") names" "$scratch/err"
    check "lld: only the program is named" [ "$(grep -c 'entry for' "$scratch/err")" -eq 1 ]
else
    failures=$((failures + 1))
fi

if link default; then
    program=$scratch/default/program
    check "default linker: the exception is caught" [ "$(program_status "$program")" -eq 0 ]
    run_check "$scratch/default"
    check "default linker: the check passes" [ "$status" -eq 0 ]
    check "default linker: one program read" grep -q "the 1 programs" "$scratch/out"
else
    failures=$((failures + 1))
fi

run_check "$scratch/default" "$scratch/lld"
check "two folders: a bad one fails the check" [ "$status" -eq 1 ]
run_check "$scratch/no-such-folder"
check "a folder that is not there is refused" [ "$status" -eq 2 ]

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all checks passed"
