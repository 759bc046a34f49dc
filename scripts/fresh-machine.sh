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
#                                                  any command, pinned to two processors
# Options and settings:
#   --new            remove the chroot first and make it again
#   --cores N        pin the command to N processors (0 to N-1); CORES=N does the same
#   --cpus LIST      pin it to the processors LIST names, as taskset -c reads it (CPUS=LIST)
#   FRESH_ROOT       where the chroot lives (default /tmp/fresh-debian)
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
usage() {
    sed -n '9,18p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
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
if [ -n "$cores" ] && [ -z "$cpus" ]; then
    [[ "$cores" =~ ^[1-9][0-9]*$ ]] || { echo "fresh-machine: --cores takes a number of processors" >&2; exit 2; }
    cpus="0-$((cores - 1))"
fi

[ "$(id -u)" -eq 0 ] || { echo "fresh-machine: run it as root (chroot and mount need it)" >&2; exit 2; }
command -v debootstrap >/dev/null ||
    { echo "fresh-machine: debootstrap is not installed (apt-get install debootstrap)" >&2; exit 2; }
PROJECT=$(git rev-parse --show-toplevel)
COMMIT=$(git -C "$PROJECT" rev-parse HEAD)
ROOT=$(realpath -m "${FRESH_ROOT:-/tmp/fresh-debian}")
case "$ROOT" in
    / | /bin | /boot | /dev | /etc | /home | /lib* | /opt | /proc | /root | /run | /sbin | /srv | /sys | /tmp | /usr | /var)
        echo "fresh-machine: FRESH_ROOT=$ROOT would make the chroot over a system folder" >&2
        exit 2 ;;
esac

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
finish() {
    local status=$?
    trap - EXIT INT TERM HUP
    if [ -n "$command_pid" ] && kill -0 "$command_pid" 2>/dev/null; then
        # Interrupted: the command and everything it started inside the chroot end first, so
        # nothing holds the mounts.
        kill -TERM -- "-$command_pid" 2>/dev/null || kill -TERM "$command_pid" 2>/dev/null || true
        for _ in $(seq 50); do
            kill -0 "$command_pid" 2>/dev/null || break
            sleep 0.2
        done
        kill -KILL -- "-$command_pid" 2>/dev/null || true
    fi
    unmount_all
    exit "$status"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

unmount_all
if [ -n "$(mounts_inside)" ]; then
    echo "fresh-machine: $ROOT still has mounts inside it; not touching it" >&2
    exit 1
fi
if [ -n "$new" ] && [ -e "$ROOT" ]; then
    echo "removing the old chroot $ROOT"
    rm -rf --one-file-system "$ROOT"
fi

SOURCES=/etc/apt/sources.list.d/debian.sources
MIRROR=http://deb.debian.org/debian
[ -f "$SOURCES" ] && MIRROR=$(awk '/^URIs:/ { print $2; exit }' "$SOURCES")
if [ ! -x "$ROOT/usr/bin/apt-get" ]; then
    echo "making the chroot in $ROOT (a few minutes; log in $ROOT.debootstrap.log)"
    rm -rf --one-file-system "$ROOT"
    if ! debootstrap --variant=minbase bookworm "$ROOT" "$MIRROR" >"$ROOT.debootstrap.log" 2>&1; then
        tail -n 5 "$ROOT.debootstrap.log" >&2
        echo "fresh-machine: debootstrap failed (log in $ROOT.debootstrap.log)" >&2
        exit 1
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
times_file=$(mktemp)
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
rm -f "$times_file"
echo "fresh machine: '$cmd' exited $status after $((wall / 60)) min $((wall % 60)) s, $cpu CPU-seconds"
exit "$status"
}
