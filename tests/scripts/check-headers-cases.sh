#!/usr/bin/env bash
# scripts/check-headers.sh over a table of header texts: each spelling of an anonymous namespace
# (one line, two lines as the project's formatter writes it, no blank, indented, in every header
# suffix) is named with its line, and a named namespace, a using directive, an alias or the word in
# a comment or string passes.
#
#     tests/scripts/check-headers-cases.sh [path/to/check-headers.sh]
#
# Each case is a scratch project of its own (one header in app/) in a temporary folder the test
# makes and removes; the script runs from its top, as from the project's. One line per check; the
# test fails if any check fails.
# The checks below hand eval their conditions in single quotes, to be expanded when they run.
# shellcheck disable=SC2016 source-path=SCRIPTDIR/../..
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
script=$(realpath "${1:-$here/../../scripts/check-headers.sh}")
# shellcheck source=scripts/lib/private-dir.sh
source "$here/../../scripts/lib/private-dir.sh"
private_dir_on_exit
private_dir_make check-headers-cases || { echo "check-headers-cases: no temporary folder" >&2; exit 1; }
scratch=$PRIVATE_DIR

failures=0
# check NAME CONDITION...: one line for the check; a failing one shows what the script said.
check() {
    local name=$1
    shift
    if "$@"; then
        echo "ok - $name"
    else
        echo "FAIL - $name (exit status $status)"
        sed 's/^/    /' "$scratch/out" "$scratch/err"
        failures=$((failures + 1))
    fi
}

# run_check DIR: the script run from DIR; its exit status in $status, its output in $scratch/out, err.
run_check() {
    (cd "$1" && bash "$script") >"$scratch/out" 2>"$scratch/err"
    status=$?
}

# name | file in the scratch project | its text (printf %b) | the line named, or "clean"
cases=$(cat <<'CASES'
one line|app/one.h|#pragma once\nnamespace {\nint a;\n}\n|2
two lines, as the formatter writes it|app/two.h|#pragma once\n\nnamespace\n{\nint a;\n}\n|3
no blank before the brace|app/tight.h|namespace{\nint a;\n}\n|1
indented inside a named namespace|app/deep/indented.h|namespace outer {\n    namespace {\n    int a;\n    }\n}\n|2
indented by tabs on two lines|app/tabs.h|namespace outer\n{\n\tnamespace\n\t{\n\t}\n}\n|3
after code on the same line|app/after.h|struct A; namespace { int a; }\n|1
inline|app/inline.h|inline namespace {\n}\n|1
a comment between the word and the brace|app/comment-between.h|namespace /* helpers */ {\n}\n|1
a line comment between, brace below|app/line-comment-between.h|namespace // helpers\n{\n}\n|1
with an attribute|app/attribute.h|namespace [[deprecated]] {\n}\n|1
Windows line ends, two lines|app/crlf.h|#pragma once\r\nnamespace\r\n{\r\n}\r\n|2
.hpp|platform/one.hpp|namespace {\n}\n|1
.hpp, two lines|tests/two.hpp|namespace\n{\n}\n|1
.hh|report_engine/one.hh|namespace {\n}\n|1
.hxx|pdf_converter/one.hxx|namespace {\n}\n|1
.inl|bench/one.inl|\nnamespace\n{\n}\n|2
after a comment and a string that close|fuzz/after.h|/* a\n * b */ const char *s = "a \\" b"; namespace {\n}\n|2
a named namespace|app/named.h|namespace foo {\nint a;\n}\n|clean
a named namespace on two lines|app/named-two.h|namespace foo\n{\nint a;\n}\n|clean
a nested name|app/nested.h|namespace a::b {\n}\nnamespace a::inline c\n{\n}\n|clean
a using directive and a block|app/using.h|inline void f()\n{\n    using namespace std;\n    {\n    }\n}\n|clean
an alias|app/alias.h|namespace fs = std::filesystem;\n|clean
a word that ends in namespace|app/word.h|int mynamespace{1};\nint namespace_{2};\n|clean
in a line comment|app/line-comment.h|// namespace {\n// namespace\n// {\n|clean
in a block comment|app/block-comment.h|/*\nnamespace {\n*/\n/* namespace */ int a{1};\n|clean
in a string and a character|app/string.h|const char *s = "namespace {";\nconst char *t = "namespace"; char c = '{';\n|clean
a number with separators before a named one|app/digits.h|const int n = 1'000; namespace foo {\n}\n|clean
a source file, not a header|app/source.cpp|namespace {\nint a;\n}\n|clean
CASES
)
while IFS='|' read -r name file text expected; do
    project=$scratch/project
    rm -rf "$project"
    mkdir -p "$project/app" "$(dirname "$project/$file")"
    printf '%b' "$text" >"$project/$file"
    run_check "$project"
    if [ "$expected" = clean ]; then
        check "$name: passes" eval '[ "$status" -eq 0 ] && ! grep -q . "$scratch/err"'
    else
        check "$name: refused, naming $file:$expected" \
            eval '[ "$status" -eq 1 ] && grep -qxF "  $file:$expected" "$scratch/err"'
    fi
done <<<"$cases"

# Among clean headers, each one that opens an anonymous namespace is named, and only those.
project=$scratch/project
rm -rf "$project"
mkdir -p "$project/app" "$project/platform"
printf 'namespace foo {\n}\n' >"$project/app/clean.h"
printf 'namespace\n{\n}\n' >"$project/app/first.h"
printf 'namespace foo {\nnamespace {\n}\n}\nnamespace{\n}\n' >"$project/platform/second.hpp"
run_check "$project"
check "several headers: each one named, with each of its lines" eval '[ "$status" -eq 1 ] &&
    [ "$(grep -c "^  " "$scratch/err")" -eq 3 ] && grep -qxF "  app/first.h:1" "$scratch/err" &&
    grep -qxF "  platform/second.hpp:2" "$scratch/err" && grep -qxF "  platform/second.hpp:5" "$scratch/err"'

if [ "$failures" -ne 0 ]; then
    echo "check-headers-cases: $failures checks failed"
    exit 1
fi
echo "check-headers-cases: all checks passed"
