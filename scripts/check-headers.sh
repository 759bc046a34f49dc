#!/usr/bin/env bash
# Fails when a header opens an anonymous namespace: every unit that includes it would get a copy of
# its own. GCC's -Wsubobject-linkage warned of it, but the unity build has to turn that warning off
# (cmake/DorvantaUnity.cmake), so this check stands in for it.
#
#     scripts/check-headers.sh        from the project's top folder
#
# Every header of the source folders is read (.h, .hh, .hpp, .hxx, .h++, .inl, .ipp, .tpp), its
# comments, strings and character literals set aside, and any `namespace` followed by `{` (on the
# same line or a later one, with or without a blank between them, an attribute allowed) is an
# anonymous namespace; `namespace name {`, `namespace a::b`, `using namespace` and aliases are not.
# Exit status 0 when every header is clean; 1 naming each header (and line) that opens one.
set -euo pipefail

folders=(app platform pdf_converter report_engine tests bench fuzz)
present=()
for folder in "${folders[@]}"; do
    [ -d "$folder" ] && present+=("$folder")
done
if [ ${#present[@]} -eq 0 ]; then
    echo "check-headers: none of the source folders (${folders[*]}) is here; run it from the project's top folder" >&2
    exit 2
fi

# One line per anonymous namespace: <header>:<line>. (The awk program is in single quotes.)
# shellcheck disable=SC2016
offenders=$(find "${present[@]}" -type f \( -name '*.h' -o -name '*.hh' -o -name '*.hpp' -o -name '*.hxx' \
        -o -name '*.h++' -o -name '*.inl' -o -name '*.ipp' -o -name '*.tpp' \) -print0 |
    sort -z | xargs -0 -r awk -v quote="'" '
    # Each line with its comments, strings and character literals turned into blanks; what a line
    # leaves open (a block comment, a continued line comment or string) carries on to the next.
    function clean(line,    out, n, i, c, d) {
        n = length(line)
        out = ""
        for (i = 1; i <= n; i++) {
            c = substr(line, i, 1)
            d = substr(line, i + 1, 1)
            if (state == "code") {
                if (c == "/" && d == "/") { state = "line"; break }
                if (c == "/" && d == "*") { state = "block"; out = out "  "; i++; continue }
                if (c == "\"") { state = "string"; out = out " "; continue }
                # A quote after a digit separates digits (as in a thousand written 1, quote, 000);
                # any other opens a character.
                if (c == quote && substr(line, i - 1, 1) !~ /[0-9A-Fa-f]/) { state = "char"; out = out " "; continue }
                out = out c
            } else if (state == "block") {
                if (c == "*" && d == "/") { state = "code"; i++ }
                out = out " "
            } else if (state == "string" || state == "char") {
                if (c == "\\") { i++; out = out "  "; continue }
                if ((state == "string" && c == "\"") || (state == "char" && c == quote))
                    state = "code"
                out = out " "
            }
        }
        # A line comment, string or character goes on only past a backslash at the end of the line.
        if (state != "block" && state != "code" && substr(line, n, 1) != "\\")
            state = "code"
        return out
    }
    # Reads the tokens of a cleaned line: "namespace" waits for the next token; a "{" (after an
    # attribute or not) makes it an anonymous namespace, anything else a named one.
    function scan(text,    token) {
        while (match(text, /[A-Za-z_][A-Za-z0-9_]*|\[\[|\]\]|[^ \t\r\f\v]/)) {
            token = substr(text, RSTART, RLENGTH)
            text = substr(text, RSTART + RLENGTH)
            if (attribute) {
                if (token == "]]") attribute = 0
            } else if (opened) {
                if (token == "[[") attribute = 1
                else {
                    if (token == "{") printf "%s:%d\n", FILENAME, opened
                    opened = 0
                }
            } else if (token == "namespace") {
                opened = FNR
            }
        }
    }
    FNR == 1 { state = "code"; opened = 0; attribute = 0 }
    { scan(clean($0)) }')

if [ -n "$offenders" ]; then
    echo "These headers open an anonymous namespace (every unit that includes one gets a copy of its" >&2
    echo "own; use a named namespace such as detail, or move the code into a .cpp file):" >&2
    while IFS= read -r offender; do echo "  $offender"; done <<<"$offenders" >&2
    exit 1
fi
echo "headers: none opens an anonymous namespace"
