#!/usr/bin/env bash
# Runs a command beside a private CUPS scheduler, for the printing tests:
#
#     scripts/print-scheduler.sh ctest --test-dir build
#
# The scheduler keeps its configuration, spool, logs and socket in a temporary folder, listens only
# on that folder's local socket, and is stopped when the command ends, whatever happens. It has
# several sets of four PDF queues (cups-pdf) set to Letter paper: a default printer, a second
# printer, a stopped one and one that rejects jobs, each queue writing into an output folder of its
# own. A test program that prints takes one set for its whole life (tests/support/PrintQueues.h
# locks the set's file), so test programs run side by side (ctest -j) never see or remove each
# other's jobs and files. The command sees the scheduler through these variables:
#
#   CUPS_SERVER                  the scheduler's socket (libcups, and so Qt, use it)
#   DORVANTA_TEST_PRINT_SETS     the folder holding one file per set, named by its number, each line
#                                a role and its queue: default, printer, stopped, rejecting
#   DORVANTA_TEST_PRINT_OUTPUT   the folder holding one output folder per queue, named as the queue
#   DORVANTA_TEST_PRINT_SKIP     set instead of the above when the scheduler cannot run, with the reason
#
# DORVANTA_TEST_PRINT_SET_COUNT sets the number of sets (4 unless told, more than the test programs
# that print; a program that finds every set taken waits for one). cups-pdf runs as a root backend and reads its settings only
# from /etc/cups/cups-pdf-<queue>.conf, so each queue gets such a file for the life of the
# scheduler (queue names carry this script's process id, so two runs do not meet); the files are
# removed with the scheduler.
set -uo pipefail

if [ $# -eq 0 ]; then
    echo "usage: $0 <command> [arguments...]" >&2
    exit 2
fi

# shellcheck source=scripts/lib/private-dir.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/private-dir.sh"

folder=""
cupsd_pid=""
queue_configs=()

# The scheduler stops, the queues' settings files go, then the scheduler's folder.
stop_scheduler() {
    if [ -n "$cupsd_pid" ]; then
        kill -TERM "$cupsd_pid" 2>/dev/null
        for _ in $(seq 50); do
            kill -0 "$cupsd_pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$cupsd_pid" 2>/dev/null
        wait "$cupsd_pid" 2>/dev/null
        cupsd_pid=""
    fi
    for file in "${queue_configs[@]}"; do
        rm -f "$file"
    done
    queue_configs=()
    private_dir_remove
    folder=""
}
private_dir_on_exit stop_scheduler

unavailable() {
    export DORVANTA_TEST_PRINT_SKIP="$1"
    unset CUPS_SERVER DORVANTA_TEST_PRINT_OUTPUT DORVANTA_TEST_PRINT_SETS
    echo "print-scheduler: the printing tests are skipped: $1" >&2
    stop_scheduler
}

start_scheduler() {
    local cupsd=/usr/sbin/cupsd backend=/usr/lib/cups/backend/cups-pdf
    local ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
    [ -x "$cupsd" ] || { unavailable "the CUPS scheduler (package cups) is not installed"; return; }
    [ -f "$backend" ] && [ -f "$ppd" ] ||
        { unavailable "the PDF printer driver (package printer-driver-cups-pdf) is not installed"; return; }
    command -v lpadmin >/dev/null || { unavailable "lpadmin (package cups-client) is not installed"; return; }
    [ "$(id -u)" -eq 0 ] ||
        { unavailable "the PDF printer's backend runs as root, and this user is not root"; return; }

    # The scheduler's filters run as user lp: they must be able to pass through to the spool.
    private_dir_make dorvanta-cups 0711 || { unavailable "no temporary folder"; return; }
    folder=$PRIVATE_DIR
    mkdir -p "$folder/etc/ppd" "$folder/spool/tmp" "$folder/cache" "$folder/state" "$folder/log" "$folder/out" "$folder/sets"
    local socket="$folder/cups.sock"
    cat >"$folder/etc/cups-files.conf" <<EOF
ServerRoot $folder/etc
RequestRoot $folder/spool
TempDir $folder/spool/tmp
CacheDir $folder/cache
StateDir $folder/state
ErrorLog $folder/log/error_log
AccessLog $folder/log/access_log
PageLog $folder/log/page_log
FileDevice No
User lp
Group lp
SystemGroup root
EOF
    cat >"$folder/etc/cupsd.conf" <<EOF
Listen $socket
LogLevel ${DORVANTA_CUPS_LOG_LEVEL:-warn}
Browsing No
BrowseLocalProtocols none
DefaultShared No
WebInterface No
PreserveJobHistory No
<Location />
  Order allow,deny
  Allow localhost
</Location>
<Location /admin>
  Order allow,deny
  Allow localhost
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
    "$cupsd" -f -c "$folder/etc/cupsd.conf" -s "$folder/etc/cups-files.conf" >"$folder/log/cupsd.out" 2>&1 &
    cupsd_pid=$!
    export CUPS_SERVER="$socket"
    # Ready or dead is what the loop waits for; the limit is only for a scheduler that hangs, far
    # beyond the seconds a busy machine takes (the printing tests would be skipped then).
    local ready="" give_up=$((SECONDS + 300))
    while [ "$SECONDS" -lt "$give_up" ]; do
        if ! kill -0 "$cupsd_pid" 2>/dev/null; then
            cupsd_pid=""
            break
        fi
        if [ -S "$socket" ] && lpstat -r >/dev/null 2>&1; then
            ready=1
            break
        fi
        sleep 0.1
    done
    if [ -z "$ready" ]; then
        local log
        log=$(tail -n 3 "$folder/log/error_log" "$folder/log/cupsd.out" 2>/dev/null | tr '\n' ' ')
        unavailable "the CUPS scheduler did not start: $log"
        return
    fi

    # cups-pdf ignores the number of copies, as a printer that makes copies itself would; its PPD
    # therefore says it cannot, so the scheduler makes them and the output shows them.
    sed 's/^\*PCFileName:.*/&\n*cupsManualCopies: True/' "$ppd" >"$folder/etc/pdf-printer.ppd"
    local count=${DORVANTA_TEST_PRINT_SET_COUNT:-4}
    [[ "$count" =~ ^[1-9][0-9]?$ ]] ||
        { unavailable "DORVANTA_TEST_PRINT_SET_COUNT is not a number from 1 to 99"; return; }
    local set queue role
    local -A names
    for set in $(seq "$count"); do
        names=([default]="DorvantaPDF$$s$set" [printer]="DorvantaSecond$$s$set"
               [stopped]="DorvantaStopped$$s$set" [rejecting]="DorvantaRejecting$$s$set")
        for role in default printer stopped rejecting; do
            queue=${names[$role]}
            mkdir -p "$folder/out/$queue" "$folder/cups-pdf-spool/$queue"
            local config="/etc/cups/cups-pdf-$queue.conf"
            queue_configs+=("$config")
            cat >"$config" <<EOF
Out $folder/out/$queue
AnonDirName $folder/out/$queue
Spool $folder/cups-pdf-spool/$queue
Log $folder/log
LogType 1
Label 2
EOF
            if ! lpadmin -p "$queue" -E -v "cups-pdf:/$queue" -P "$folder/etc/pdf-printer.ppd" -o PageSize=Letter -o printer-error-policy=abort-job -o pdftops-renderer-default=pdftocairo \
                >"$folder/log/lpadmin.out" 2>&1; then
                unavailable "the queue $queue could not be made: $(tr '\n' ' ' <"$folder/log/lpadmin.out")"
                return
            fi
        done
        cupsdisable "${names[stopped]}" >/dev/null 2>&1 &&
            cupsreject "${names[rejecting]}" >/dev/null 2>&1 ||
            { unavailable "the queues could not be set up"; return; }
        for role in default printer stopped rejecting; do
            echo "$role ${names[$role]}"
        done >"$folder/sets/$set" || { unavailable "the queue set $set could not be written"; return; }
    done
    # The scheduler's own default printer, for a program that takes no set; a test program's
    # default printer is its set's (PrintQueues.h sets LPDEST).
    lpadmin -d "DorvantaPDF$$s1" >/dev/null 2>&1 || { unavailable "the default printer could not be set"; return; }

    export DORVANTA_TEST_PRINT_OUTPUT="$folder/out"
    export DORVANTA_TEST_PRINT_SETS="$folder/sets"
    unset DORVANTA_TEST_PRINT_SKIP
}

start_scheduler
"$@"
status=$?
stop_scheduler
exit $status
