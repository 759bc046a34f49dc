#!/usr/bin/env bash
# The built program, started on a new data folder and again on the same folder, as a user starts
# it every day: each start makes or opens the database, shows the dashboard and quits
# (DORVANTA_QUIT_AT_DASHBOARD), and must end with exit code 0 and nothing from a sanitizer on its
# error output. The second start is the one a user makes every day: it opens a database that is
# already there.
#
#     tests/scripts/program-quits-cleanly.sh path/to/dorvanta
#
# The data folder is a temporary folder the test makes and removes. One line per start; the test
# fails if any start fails. A start that has not ended after ten minutes (a second under the
# sanitizers on an idle machine) hangs and is ended.
# shellcheck source-path=SCRIPTDIR/../..
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
program=$(realpath "${1:?usage: $0 path/to/dorvanta}")
# shellcheck source=scripts/lib/private-dir.sh
source "$here/../../scripts/lib/private-dir.sh"
private_dir_on_exit
private_dir_make program-quits-cleanly || { echo "program-quits-cleanly: no temporary folder" >&2; exit 1; }
scratch=$PRIVATE_DIR
mkdir -m 0700 "$scratch/data" "$scratch/runtime"

failures=0
for start in first second; do
    DORVANTA_HOME="$scratch/data" XDG_RUNTIME_DIR="$scratch/runtime" QT_QPA_PLATFORM=offscreen \
        DORVANTA_QUIT_AT_DASHBOARD=1 timeout 600 "$program" >"$scratch/out" 2>"$scratch/err"
    status=$?
    if [ "$status" -eq 0 ] && ! grep -qE 'Sanitizer|runtime error:' "$scratch/err"; then
        echo "ok - $start start: exit code 0"
    else
        echo "FAIL - $start start: exit code $status"
        sed 's/^/    /' "$scratch/out" "$scratch/err"
        failures=$((failures + 1))
    fi
done
[ -f "$scratch/data/dorvanta.mdb" ] || { echo "FAIL - no database was made"; failures=$((failures + 1)); }

if [ "$failures" -ne 0 ]; then
    echo "program-quits-cleanly: $failures starts failed"
    exit 1
fi
echo "program-quits-cleanly: every start quit cleanly"
