#!/usr/bin/env bash
# A newcomer's fresh Debian 12 machine: a minimal bookworm chroot made with debootstrap (made once
# and kept for later runs, or made anew with --new), a clean clone of the project's committed HEAD
# inside it, and one command run there as root with a cleared environment (by default the README's
# test command, bash .ci/run). It shows what a green run on a well-stocked machine hides: a package
# the install script forgets, a header found only because another package put it there, a file left
# by an earlier run.
#
# Usage, from the project's checkout, as root (apt-get install debootstrap first):
#   scripts/fresh-machine.sh                       bash .ci/run in a fresh clone
#   scripts/fresh-machine.sh --new                 the same in a chroot made anew (no packages yet)
#   scripts/fresh-machine.sh --new --cores 2 'QT_QPA_PLATFORM=offscreen DORVANTA_QUIT_AT_DASHBOARD=1 ./scripts/run.sh'
#                                                  any command, on two processors
# Options and settings:
#   --new            remove the chroot first (only one this script made) and make it again
#   --cores N        run the command on N of the processors this script may run on (the first N of
#                    the caller's own pin, taskset -p $$; all of the machine's when unpinned); more
#                    than there are is refused. CORES=N does the same
#   --cpus LIST      run it on the processors LIST names, as taskset -c reads it, each one of those
#                    this script may run on (CPUS=LIST)
#   FRESH_ROOT       where the chroot lives (default /tmp/fresh-debian)
#
# The script removes only a chroot it made itself: it marks the folder it makes (a file
# .fresh-machine-root at its top) and refuses, saying why and touching nothing, a FRESH_ROOT that is
# not empty and carries no mark (a checkout, someone's files, a chroot made otherwise) or that
# something is mounted on (empty or not: the script would unmount it), --new or not. A lock file
# beside the chroot (FRESH_ROOT.lock) lets one run use a chroot at a time: a second run on the same
# FRESH_ROOT refuses at once while the first, or anything it started, still runs.
#
# Only the committed HEAD is cloned: uncommitted changes are not in the run. The host's /proc, /sys
# and /dev are bound into the chroot while the command runs and unmounted when the script ends,
# whatever ends it (the command's end, an error, Ctrl-C or a signal); the chroot is never removed
# while anything is still mounted inside it. The script ends with one line: the command, its exit
# status, its wall time and the CPU-seconds (user + sys) it used.
set -euo pipefail

# The whole script is read before any of it runs: a checkout that changes while a run goes on (a
# branch switched, the script edited) cannot change what the rest of the run does.
{
# shellcheck source=scripts/lib/private-dir.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/private-dir.sh"

usage() {
    sed -n '/^# Usage/,/^#   FRESH_ROOT/p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
}

refuse() {
    echo "fresh-machine: $1" >&2
    exit "${2:-1}"
}

new=""
cpus=${CPUS:-}
cores=${CORES:-}
while [ $# -gt 0 ]; do
    case "$1" in
        --new) new=1; shift ;;
        --cores) [ $# -ge 2 ] || usage; cores=$2; shift 2 ;;
        --cpus) [ $# -ge 2 ] || usage; cpus=$2; shift 2 ;;
        -h|--help) usage ;;
        --) shift; break ;;
        -*) echo "fresh-machine: unknown option $1" >&2; usage ;;
        *) break ;;
    esac
done
cmd="${*:-bash .ci/run}"

# The processors a taskset -c list names (e.g. 0-3,8,10-14:2), one a line; fails on anything else.
cpu_numbers() {
    local part
    [ -n "$1" ] || return 1
    for part in ${1//,/ }; do
        if [[ "$part" =~ ^[0-9]+$ ]]; then
            echo "$((10#$part))"
        elif [[ "$part" =~ ^([0-9]+)-([0-9]+)(:([1-9][0-9]*))?$ ]]; then
            [ "$((10#${BASH_REMATCH[1]}))" -le "$((10#${BASH_REMATCH[2]}))" ] || return 1
            seq "$((10#${BASH_REMATCH[1]}))" "${BASH_REMATCH[4]:-1}" "$((10#${BASH_REMATCH[2]}))"
        else
            return 1
        fi
    done
}

# The processors the command runs on: of those this script may run on (its affinity, which the
# command would inherit), the first N for --cores N, or the ones --cpus names.
allowed_list=$(awk '/^Cpus_allowed_list:/ { print $2 }' "/proc/$$/status")
allowed=$(cpu_numbers "$allowed_list") || refuse "cannot read the processors this script may run on"
allowed_count=$(wc -l <<<"$allowed")
if [ -n "$cpus" ]; then
    wanted=$(cpu_numbers "$cpus") || refuse "--cpus takes a list of processors as taskset -c reads it" 2
    for cpu in $wanted; do
        grep -qx "$cpu" <<<"$allowed" ||
            refuse "--cpus $cpus: processor $cpu is not one this script may run on ($allowed_list)" 2
    done
elif [ -n "$cores" ]; then
    [[ "$cores" =~ ^[1-9][0-9]*$ ]] || refuse "--cores takes a number of processors" 2
    [ "$cores" -le "$allowed_count" ] ||
        refuse "--cores $cores: this script may run on $allowed_count processors only ($allowed_list)" 2
    cpus=$(head -n "$cores" <<<"$allowed" | paste -sd,)
fi

[ "$(id -u)" -eq 0 ] || refuse "run it as root (chroot and mount need it)" 2
command -v debootstrap >/dev/null || refuse "debootstrap is not installed (apt-get install debootstrap)" 2
PROJECT=$(git rev-parse --show-toplevel)
COMMIT=$(git -C "$PROJECT" rev-parse HEAD)
ROOT=$(realpath -m "${FRESH_ROOT:-/tmp/fresh-debian}")
case "$ROOT" in
    / | /bin | /boot | /dev | /etc | /home | /lib* | /opt | /proc | /root | /run | /sbin | /srv | /sys | /tmp | /usr | /var)
        refuse "FRESH_ROOT=$ROOT would make the chroot over a system folder" 2 ;;
esac
MARKER=.fresh-machine-root
LOCK=$ROOT.lock

# Why the script may not use FRESH_ROOT; nothing when it may: a folder not there yet (in a folder
# that is), an empty folder, or a chroot the script made and marked itself.
root_refusal() {
    local up
    up=$(dirname "$ROOT")
    while [ "$up" != / ]; do
        if [ -f "$up/$MARKER" ]; then
            echo "it lies inside $up, a chroot this script made"
            return
        fi
        up=$(dirname "$up")
    done
    if [ ! -e "$ROOT" ]; then
        [ -d "$(dirname "$ROOT")" ] || echo "the folder that would hold it does not exist"
    elif [ ! -d "$ROOT" ]; then
        echo "it is not a folder"
    elif mountpoint -q "$ROOT"; then
        echo "something is mounted on it, which this script never does (it mounts only inside its chroot)"
    elif [ -f "$ROOT/$MARKER" ] || [ -z "$(ls -A "$ROOT")" ]; then
        :
    elif [ -e "$ROOT/.git" ]; then
        echo "it is a git checkout, not a chroot this script made"
    elif [ -e "$ROOT/usr/bin/apt-get" ]; then
        echo "it holds a system this script did not make (no $MARKER in it); remove it yourself if it is an old chroot, once nothing is mounted in it"
    else
        echo "it is not empty and this script did not make it (no $MARKER in it)"
    fi
}

why=$(root_refusal)
[ -z "$why" ] || refuse "FRESH_ROOT=$ROOT: $why; not touching it"
# One run at a time per chroot. The lock is held as long as anything the run started lives (every
# process started from here inherits it), so no run unmounts another's mounts or removes its clone.
[ ! -e "$LOCK" ] || [ -f "$LOCK" ] || refuse "$LOCK is in the way of the chroot's lock file; not touching it"
exec 9>>"$LOCK"
flock -n 9 ||
    refuse "another run is using $ROOT (it holds $LOCK); let it end, or choose another FRESH_ROOT"
why=$(root_refusal)
[ -z "$why" ] || refuse "FRESH_ROOT=$ROOT: $why; not touching it"

# Everything mounted at or below the chroot, deepest first.
mounts_inside() {
    awk -v root="$ROOT" '$5 == root || index($5, root "/") == 1 { print $5 }' /proc/self/mountinfo | sort -r
}

# Unmounts whatever is mounted inside the chroot, an earlier interrupted run's mounts included.
# A mount still busy is detached lazily (it goes once its last user ends).
unmount_all() {
    local m
    for m in $(mounts_inside); do
        umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null ||
            echo "fresh-machine: could not unmount $m" >&2
    done
}

command_pid=""
# shellcheck disable=SC2317 # run at the end, through private_dir_on_exit
finish() {
    if [ -n "$command_pid" ] &&
        { kill -0 -- "-$command_pid" 2>/dev/null || kill -0 "$command_pid" 2>/dev/null; }; then
        # Interrupted: the command and everything it started inside the chroot end first, so
        # nothing holds the mounts. Its first process may end at once while what it started still
        # cleans up after itself (a print scheduler's or X session's folders): every process of its
        # group gets up to 10 s to end before the rest is killed.
        kill -TERM -- "-$command_pid" 2>/dev/null || kill -TERM "$command_pid" 2>/dev/null
        for _ in $(seq 50); do
            kill -0 -- "-$command_pid" 2>/dev/null || kill -0 "$command_pid" 2>/dev/null || break
            sleep 0.2
        done
        kill -KILL -- "-$command_pid" 2>/dev/null
    fi
    unmount_all
}
private_dir_on_exit finish

unmount_all
if [ -n "$(mounts_inside)" ]; then
    refuse "$ROOT still has mounts inside it; not touching it"
fi
if [ -n "$new" ] && [ -f "$ROOT/$MARKER" ]; then
    echo "removing the old chroot $ROOT"
    rm -rf --one-file-system "$ROOT"
fi

SOURCES=/etc/apt/sources.list.d/debian.sources
MIRROR=http://deb.debian.org/debian
[ -f "$SOURCES" ] && MIRROR=$(awk '/^URIs:/ { print $2; exit }' "$SOURCES")
if [ ! -x "$ROOT/usr/bin/apt-get" ]; then
    # A chroot of the script's own that debootstrap did not finish is made again from nothing.
    [ -f "$ROOT/$MARKER" ] && rm -rf --one-file-system "$ROOT"
    log=$ROOT/.fresh-machine-debootstrap.log
    echo "making the chroot in $ROOT (a few minutes; log in $log)"
    mkdir -p "$ROOT"
    echo "a chroot made by the project's scripts/fresh-machine.sh, which removes it when told --new" \
        >"$ROOT/$MARKER"
    if ! debootstrap --variant=minbase bookworm "$ROOT" "$MIRROR" >"$log" 2>&1; then
        tail -n 5 "$log" >&2
        refuse "debootstrap failed (log in $log)"
    fi
    if [ -f "$SOURCES" ]; then
        cp "$SOURCES" "$ROOT/etc/apt/sources.list.d/"
        : >"$ROOT/etc/apt/sources.list"
    fi
fi
cp /etc/resolv.conf "$ROOT/etc/resolv.conf" 2>/dev/null || true

for d in proc sys dev; do
    mount --bind "/$d" "$ROOT/$d"
done

# A clean clone of the committed HEAD, nothing of the checkout's build folders or uncommitted work.
rm -rf --one-file-system "$ROOT/root/project"
git clone -q --no-checkout "$PROJECT" "$ROOT/root/project"
git -C "$ROOT/root/project" checkout -q --detach "$COMMIT"
if [ -n "$(git -C "$PROJECT" status --porcelain --untracked-files=no)" ]; then
    echo "fresh-machine: the checkout has uncommitted changes; the run uses the commit $COMMIT only" >&2
fi

pin=()
[ -n "$cpus" ] && pin=(taskset -c "$cpus")
echo "fresh machine: running '$cmd' on $COMMIT${cpus:+ (processors $cpus)}"
# CPU-seconds from the shell's own count of what its children used: `times` must run in this
# shell (in a pipeline or $(...) it would count a subshell's children, none).
private_dir_make fresh-machine || refuse "no temporary folder"
times_file=$PRIVATE_DIR/times
start=$(date +%s)
times >"$times_file"
set +e
# In a process group of its own, so that an interruption can end everything it started.
setsid -w "${pin[@]}" chroot "$ROOT" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin CI=true \
    bash -c "cd /root/project && $cmd" &
command_pid=$!
wait "$command_pid"
status=$?
set -e
command_pid=""
wall=$(($(date +%s) - start))
times >>"$times_file"
cpu=$(awk 'function seconds(t,   p) { split(t, p, /[ms]/); return p[1] * 60 + p[2] }
           NR == 2 || NR == 4 { total[NR] = seconds($1) + seconds($2) }
           END { printf "%.0f", total[4] - total[2] }' "$times_file")
echo "fresh machine: '$cmd' exited $status after $((wall / 60)) min $((wall % 60)) s, $cpu CPU-seconds"
exit "$status"
}
