# shellcheck shell=bash
# A private temporary folder for a script, removed when the script ends, whatever ends it.
# Sourced, not run:
#
#     source "$(dirname "${BASH_SOURCE[0]}")/lib/private-dir.sh"
#     private_dir_on_exit stop_server          # at the end: stop_server, then the folder goes
#     private_dir_make dorvanta-x || fail "no temporary folder"
#     ... "$PRIVATE_DIR"/...
#
# private_dir_make PREFIX [MODE]  makes ${TMPDIR:-/tmp}/PREFIX.XXXXXX (mktemp -d, 0700 unless MODE
#                                 says otherwise) and names it in PRIVATE_DIR
# private_dir_remove              removes that folder and nothing else; again later does nothing
# private_dir_on_exit [FUNCTION]  on the script's exit, an error's, Ctrl-C's or a TERM or HUP
#                                 signal's, runs FUNCTION (e.g. stopping what uses the folder),
#                                 then private_dir_remove; the script's exit status is kept
#
# Only the shell that made the folder removes it: a subshell ending does not.

PRIVATE_DIR=""
private_dir_owner=""
private_dir_cleanup=""

private_dir_make() {
    local prefix=$1 mode=${2:-0700} dir
    private_dir_remove
    dir=$(mktemp -d "${TMPDIR:-/tmp}/$prefix.XXXXXX") || return 1
    if ! chmod "$mode" "$dir"; then
        rmdir "$dir"
        return 1
    fi
    PRIVATE_DIR=$dir
    private_dir_owner=$BASHPID
}

private_dir_remove() {
    if [ -n "$PRIVATE_DIR" ] && [ "$private_dir_owner" = "$BASHPID" ] &&
        [ -d "$PRIVATE_DIR" ] && [ ! -L "$PRIVATE_DIR" ]; then
        rm -rf --one-file-system -- "$PRIVATE_DIR"
    fi
    PRIVATE_DIR=""
    private_dir_owner=""
}

private_dir_exit() {
    local status=$?
    trap - EXIT INT TERM HUP
    # Everything below runs whatever fails on the way: the folder goes in any case.
    set +e
    if [ -n "$private_dir_cleanup" ]; then
        "$private_dir_cleanup"
    fi
    private_dir_remove
    exit "$status"
}

private_dir_on_exit() {
    private_dir_cleanup=${1:-}
    trap private_dir_exit EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    trap 'exit 129' HUP
}
