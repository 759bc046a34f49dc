#!/usr/bin/env bash
# scripts/fresh-machine.sh tried on scratch folders only: which folders it removes or refuses, two
# runs on one chroot at once, an interrupted run, and the processors it pins its command to.
#
#     tests/scripts/fresh-machine-safety.sh [path/to/fresh-machine.sh]
#
# debootstrap, mount, umount, chroot and id are stand-ins on the PATH, so no root, network or real
# chroot is needed and nothing is mounted: the stand-in debootstrap makes the few files the script
# looks for, the stand-in chroot notes the processors the command would run on and, when told, holds
# the command until the test lets it go or runs a command of the test's instead. Only the check of a
# FRESH_ROOT that something is mounted on mounts a real (empty, in-memory) file system, in a mount
# namespace of its own that ends with the check; it is skipped where none can be made. Everything happens in a temporary folder the test makes and
# removes; every FRESH_ROOT given to the script lies inside it, and the script's checkout is a
# scratch repository there too. One line per check; the test fails if any check fails.
# The checks below hand eval their conditions in single quotes, to be expanded when they run.
# shellcheck disable=SC2016,SC2034 source-path=SCRIPTDIR/../..
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
script=$(realpath "${1:-$here/../../scripts/fresh-machine.sh}")
# shellcheck source=scripts/lib/private-dir.sh
source "$here/../../scripts/lib/private-dir.sh"

for tool in git taskset flock mkfifo; do
    command -v "$tool" >/dev/null || { echo "fresh-machine-safety: $tool is not installed" >&2; exit 1; }
done

# A run the test holds (below) is let go and waited for, however the test ends.
holder_pid=""
stop_holder() {
    if [ -n "$holder_pid" ]; then
        echo go >&8
        wait "$holder_pid" 2>/dev/null
    fi
}
private_dir_on_exit stop_holder
private_dir_make fresh-machine-safety || { echo "fresh-machine-safety: no temporary folder" >&2; exit 1; }
scratch=$PRIVATE_DIR

# The stand-ins. Each notes its call in the file STUB_CALLS names.
stubs=$scratch/stubs
mkdir "$stubs"
cat >"$stubs/debootstrap" <<'STUB'
#!/usr/bin/env bash
root=${@: -2:1}
echo "debootstrap $root" >>"$STUB_CALLS"
mkdir -p "$root/usr/bin" "$root/etc/apt/sources.list.d" "$root/proc" "$root/sys" "$root/dev" "$root/root"
printf '#!/bin/sh\n' >"$root/usr/bin/apt-get"
chmod +x "$root/usr/bin/apt-get"
STUB
cat >"$stubs/chroot" <<'STUB'
#!/usr/bin/env bash
# The processors this process may run on, as the command in the chroot would inherit them.
echo "chroot $1 cpus=$(awk '/^Cpus_allowed_list:/ { print $2 }' /proc/self/status)" >>"$STUB_CALLS"
if [ -n "${STUB_COMMAND:-}" ]; then
    # Runs the test's command here instead, telling it who the script is (this stand-in's parent).
    STUB_SCRIPT_PID=$PPID exec bash "$STUB_COMMAND"
fi
if [ -n "${STUB_HOLD:-}" ]; then
    # Leaves a note in the clone, says it is running, and waits for the test's word.
    touch "$1/root/project/first-run-was-here"
    echo running >"$STUB_HOLD/ready"
    read -r _ <"$STUB_HOLD/release"
fi
STUB
cat >"$stubs/mount" <<'STUB'
#!/usr/bin/env bash
echo "mount $*" >>"$STUB_CALLS"
STUB
cat >"$stubs/umount" <<'STUB'
#!/usr/bin/env bash
echo "umount $*" >>"$STUB_CALLS"
# Told to, the real one unmounts (only ever inside a mount namespace of the test's own).
[ -z "${STUB_UMOUNT:-}" ] || exec "$STUB_UMOUNT" "$@"
STUB
cat >"$stubs/id" <<'STUB'
#!/usr/bin/env bash
if [ "$*" = "-u" ]; then echo 0; else exec /usr/bin/id "$@"; fi
STUB
chmod +x "$stubs"/*

# A scratch repository with one commit, for the script to clone.
make_checkout() {
    mkdir -p "$1"
    git -C "$1" init -q &&
        echo "a file of the checkout" >"$1/kept.txt" &&
        git -C "$1" add kept.txt &&
        git -C "$1" -c user.name=test -c user.email=test@example.invalid commit -q -m start
}
checkout=$scratch/checkout
make_checkout "$checkout" || { echo "fresh-machine-safety: no scratch repository" >&2; exit 1; }

# run_fresh LABEL DIR ROOT COMMAND...: runs COMMAND (the script, perhaps under taskset) in DIR with
# FRESH_ROOT=ROOT and the stand-ins first on the PATH; its exit status is left in $status, its
# output and the stand-ins' calls in $scratch/LABEL.out, .err and .calls.
run_fresh() {
    local label=$1 dir=$2 root=$3
    shift 3
    case "$(cd "$dir" && realpath -m "$root")" in
        "$scratch"/?*) ;;
        *) echo "fresh-machine-safety: FRESH_ROOT=$root is not a scratch folder; stopping" >&2; exit 1 ;;
    esac
    : >"$scratch/$label.calls"
    (cd "$dir" && env -u CORES -u CPUS FRESH_ROOT="$root" PATH="$stubs:$PATH" \
        STUB_CALLS="$scratch/$label.calls" "$@") </dev/null >"$scratch/$label.out" 2>"$scratch/$label.err"
    status=$?
    last_run=$label
}

failures=0
last_run=""
shown_run=""
# check NAME CONDITION...: one line for the check; a failing one shows the last run's output once.
check() {
    local name=$1
    shift
    if "$@"; then
        echo "ok - $name"
    else
        echo "FAIL - $name"
        if [ "$shown_run" != "$last_run" ]; then
            sed 's/^/    /' "$scratch/$last_run.out" "$scratch/$last_run.err"
            shown_run=$last_run
        fi
        failures=$((failures + 1))
    fi
}

# What a folder holds: names, kinds, sizes and modes.
fingerprint() {
    find "$1" -printf '%P %y %s %m\n' 2>/dev/null | sort | md5sum
}
called() { grep -q "^$2" "$scratch/$1.calls"; }
nothing_called() { [ ! -s "$scratch/$1.calls" ]; }
refused() { [ "$status" -ne 0 ] && grep -q . "$scratch/$1.err"; }

# Folders the script did not make: refused with a reason, left as they were, nothing run.
make_files() { mkdir -p "$1/notes" && echo "someone's notes" >"$1/notes/plan.txt"; }
make_unmarked_chroot() {
    mkdir -p "$1/usr/bin" "$1/home" && printf '#!/bin/sh\n' >"$1/usr/bin/apt-get" &&
        chmod +x "$1/usr/bin/apt-get" && echo "work" >"$1/home/work.txt"
}
make_plain_file() { echo "a file" >"$1"; }
refusals=$(cat <<'CASES'
a folder of files|make_files|files|true
a folder of files, with --new|make_files|files-new|--new true
a chroot made by someone else, with --new|make_unmarked_chroot|unmarked-chroot|--new true
a chroot made by someone else|make_unmarked_chroot|unmarked-chroot-kept|true
a file instead of a folder|make_plain_file|plain-file|true
CASES
)
while IFS='|' read -r name setup root args; do
    "$setup" "$scratch/$root"
    before=$(fingerprint "$scratch/$root")
    # shellcheck disable=SC2086 # the arguments are words
    run_fresh refusal "$checkout" "$scratch/$root" "$script" $args
    check "$name: refused with a reason" refused refusal
    check "$name: left as it was" [ "$(fingerprint "$scratch/$root")" = "$before" ]
    check "$name: nothing made or run" nothing_called refusal
done <<<"$refusals"

# FRESH_ROOT=. in a checkout names the checkout itself.
victim=$scratch/victim
make_checkout "$victim"
run_fresh dot "$victim" . "$script" true
check "FRESH_ROOT=. in a checkout: refused with a reason" refused dot
check "FRESH_ROOT=. in a checkout: the checkout is whole" \
    eval '[ -f "$victim/kept.txt" ] && git -C "$victim" rev-parse -q --verify HEAD >/dev/null'
check "FRESH_ROOT=. in a checkout: nothing made or run" nothing_called dot

# A chroot the script makes itself: kept for later runs, made anew with --new.
made=$scratch/made
run_fresh make "$checkout" "$made" "$script" true
check "a new FRESH_ROOT: made and the command run" \
    eval '[ "$status" -eq 0 ] && called make debootstrap && called make chroot'
echo "left by an earlier run" >"$made/root/left.txt"
run_fresh again "$checkout" "$made" "$script" true
check "its own chroot again: kept as it is" \
    eval '[ "$status" -eq 0 ] && ! called again debootstrap && [ -f "$made/root/left.txt" ]'
run_fresh anew "$checkout" "$made" "$script" --new true
check "its own chroot with --new: made anew" \
    eval '[ "$status" -eq 0 ] && called anew debootstrap && [ ! -e "$made/root/left.txt" ]'
mkdir "$scratch/empty"
run_fresh empty "$checkout" "$scratch/empty" "$script" true
check "an empty folder: taken" eval '[ "$status" -eq 0 ] && called empty debootstrap'

# Two runs on one chroot at once: the second never touches the first's clone or mounts.
hold=$scratch/hold
mkdir "$hold"
mkfifo "$hold/ready" "$hold/release"
# Both ends stay open here, so neither side ever waits for the other to open one.
exec 7<>"$hold/ready" 8<>"$hold/release"
(
    STUB_HOLD=$hold
    export STUB_HOLD
    run_fresh first "$checkout" "$made" "$script" true
    echo "ended $status" >&7
) &
holder_pid=$!
read -r word _ <&7
if [ "$word" = running ]; then
    run_fresh second "$checkout" "$made" "$script" true
    check "a second run while one runs: refused with a reason" refused second
    check "a second run while one runs: the first's clone untouched" \
        [ -f "$made/root/project/first-run-was-here" ]
    check "a second run while one runs: nothing made, mounted or run" nothing_called second
    echo go >&8
    read -r word first_status <&7
    check "the first run ends well" [ "$first_status" = 0 ]
else
    check "the first run reaches its command" false
fi
wait "$holder_pid"
holder_pid=""
run_fresh after "$checkout" "$made" "$script" true
check "a run after the first ended: goes ahead" [ "$status" -eq 0 ]

# A run told to end (TERM): the command's first process ends at once, but what it started gets the
# time to clean up after itself, as the print scheduler and the X session do, before the script ends.
term_command=$scratch/term-command
cat >"$term_command" <<'COMMAND'
(
    trap 'sleep 1; echo cleaned >"$STUB_CLEANED"; exit 0' TERM
    sleep 1000 &
    echo "ready $STUB_SCRIPT_PID" >"$STUB_HOLD/ready"
    wait "$!"
) &
wait
COMMAND
cleaned=$scratch/cleaned
(
    STUB_HOLD=$hold STUB_COMMAND=$term_command STUB_CLEANED=$cleaned
    export STUB_HOLD STUB_COMMAND STUB_CLEANED
    run_fresh term "$checkout" "$made" "$script" true
    echo "ended $status" >&7
) &
holder_pid=$!
read -r word script_pid <&7
last_run=term
if [ "$word" = ready ]; then
    kill -TERM "$script_pid"
    read -r word term_status <&7
    check "a run told to end: ends with TERM's status" [ "$term_status" = 143 ]
    check "a run told to end: what its command started cleaned up before the script ended" [ -f "$cleaned" ]
else
    check "the run to be told to end reaches its command" false
fi
wait "$holder_pid"
holder_pid=""

# An empty folder that something is mounted on: refused, still mounted, nothing unmounted. The
# mount lives in a mount namespace of the check's own (as root, or as a user mapped to root), and
# the stand-in umount hands on to the real one.
real_mount=$(command -v mount)
real_umount=$(command -v umount)
namespace=()
if unshare --mount --propagation private true 2>/dev/null; then
    namespace=(unshare --mount --propagation private)
elif unshare --map-root-user --mount --propagation private true 2>/dev/null; then
    namespace=(unshare --map-root-user --mount --propagation private)
fi
mounted=$scratch/mount-point
mkdir "$mounted"
if [ ${#namespace[@]} -gt 0 ] && [ -n "$real_mount" ] && [ -n "$real_umount" ]; then
    run_fresh mount-point "$checkout" "$mounted" env STUB_UMOUNT="$real_umount" "${namespace[@]}" bash -c '
        root=$1 real_mount=$2
        shift 2
        "$real_mount" -t tmpfs -o size=1m,mode=0700 fresh-machine-safety "$root" ||
            { echo "could not mount $root" >&2; exit 99; }
        "$@"
        status=$?
        # Seen from inside the namespace, before it ends with its mount.
        if mountpoint -q "$root" && [ -z "$(ls -A "$root")" ]; then echo intact >"$root.intact"; fi
        exit "$status"' mount-point "$mounted" "$real_mount" "$script" --new true
    check "an empty mount point: refused with a reason" \
        eval '[ "$status" -eq 1 ] && grep -q "mounted on it" "$scratch/mount-point.err"'
    check "an empty mount point: still mounted and empty" [ -f "$mounted.intact" ]
    check "an empty mount point: nothing made, unmounted or run" \
        eval 'nothing_called mount-point && [ -z "$(ls -A "$mounted")" ]'
else
    echo "skipped - an empty mount point: no mount namespace can be made here"
fi

# Processors: --cores N takes N of those the caller may use, and no more than there are.
expand_cpus() {
    local part
    for part in ${1//,/ }; do
        if [[ "$part" == *-* ]]; then seq "${part%-*}" "${part#*-}"; else echo "$part"; fi
    done | sort -n | tr '\n' ' '
}
pinned_to() {
    local list
    list=$(sed -n 's/^chroot .* cpus=//p' "$scratch/$1.calls")
    [ -n "$list" ] && [ "$(expand_cpus "$list")" = "$(expand_cpus "$2")" ]
}
read -r -a allowed <<<"$(expand_cpus "$(awk '/^Cpus_allowed_list:/ { print $2 }' /proc/self/status)")"
count=${#allowed[@]}
all=$(IFS=,; echo "${allowed[*]}")
run_fresh cores-all "$checkout" "$made" "$script" --cores "$count" true
check "--cores $count of $count: all of them" eval '[ "$status" -eq 0 ] && pinned_to cores-all "$all"'
run_fresh cores-more "$checkout" "$made" "$script" --cores $((count + 1)) true
check "--cores $((count + 1)) of $count: refused with a reason" refused cores-more
check "--cores $((count + 1)) of $count: nothing run" nothing_called cores-more
if [ "$count" -ge 2 ]; then
    # The caller pins itself to all its processors but the first.
    pin=$(IFS=,; echo "${allowed[*]:1}")
    pin_count=$((count - 1))
    run_fresh pin-one "$checkout" "$made" taskset -c "$pin" "$script" --cores 1 true
    check "--cores 1 under a pin to $pin: one of them" \
        eval '[ "$status" -eq 0 ] && pinned_to pin-one "${allowed[1]}"'
    if [ "$pin_count" -ge 2 ]; then
        run_fresh pin-all "$checkout" "$made" taskset -c "$pin" "$script" --cores "$pin_count" true
        check "--cores $pin_count under a pin to $pin: all of them" \
            eval '[ "$status" -eq 0 ] && pinned_to pin-all "$pin"'
    fi
    run_fresh pin-more "$checkout" "$made" taskset -c "$pin" "$script" --cores "$count" true
    check "--cores $count under a pin to $pin: refused with a reason" refused pin-more
    check "--cores $count under a pin to $pin: nothing run" nothing_called pin-more
    run_fresh pin-outside "$checkout" "$made" taskset -c "$pin" "$script" --cpus "${allowed[0]}" true
    check "--cpus ${allowed[0]} under a pin to $pin: refused with a reason" refused pin-outside
    check "--cpus ${allowed[0]} under a pin to $pin: nothing run" nothing_called pin-outside
else
    echo "skipped - --cores under a caller's pin: this test may use one processor only"
fi

if [ "$failures" -ne 0 ]; then
    echo "fresh-machine-safety: $failures checks failed"
    exit 1
fi
echo "fresh-machine-safety: all checks passed"
