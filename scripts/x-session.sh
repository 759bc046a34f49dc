#!/usr/bin/env bash
# Runs a command inside a private X session, for the screen tests that need a real window system
# (real modal dialogs, real clicks and key presses):
#
#     scripts/x-session.sh build/bin/app_orders_x_tests
#
# A virtual X server (Xvfb) starts on a free display, with a window manager (openbox) on it; the
# command runs once both are ready, with DISPLAY and XAUTHORITY set, and both are stopped when it
# ends, whatever happens. The server listens only on its local socket and lets in only clients
# that hold this session's cookie, kept with the window manager's files in a temporary folder.
# The screen is 1024x768 unless DORVANTA_X_SCREEN says otherwise (e.g. 1280x1024x24).
#
# When the session cannot be started the command is not run and the script fails with the reason:
# a test that needs a window system never passes without one.
set -uo pipefail

if [ $# -eq 0 ]; then
    echo "usage: $0 <command> [arguments...]" >&2
    exit 2
fi

# shellcheck source=scripts/lib/private-dir.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/private-dir.sh"

folder=""
xvfb_pid=""
wm_pid=""

# The server and the window manager stop, then the session's folder goes.
stop_session() {
    local pid
    for pid in "$wm_pid" "$xvfb_pid"; do
        [ -n "$pid" ] || continue
        kill -TERM "$pid" 2>/dev/null
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    wm_pid=""
    xvfb_pid=""
    private_dir_remove
    folder=""
}
private_dir_on_exit stop_session

unavailable() {
    echo "x-session: no X session for the tests that need one: $1" >&2
    if [ -n "$folder" ]; then
        tail -n 5 "$folder"/*.log 2>/dev/null >&2
    fi
    exit 1
}

command -v Xvfb >/dev/null || unavailable "Xvfb (package xvfb) is not installed"
command -v openbox >/dev/null || unavailable "openbox (package openbox) is not installed"
private_dir_make dorvanta-x || unavailable "no temporary folder"
folder=$PRIVATE_DIR

# The cookie, as an authority file entry valid for any display on this machine: family "wild"
# (0xffff), no address, no display number, name MIT-MAGIC-COOKIE-1 and 16 random bytes, each
# field after the family preceded by its length in two bytes (big-endian).
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
[ ${#cookie} -eq 32 ] || unavailable "no random cookie"
printf '\xff\xff\x00\x00\x00\x00\x00\x12MIT-MAGIC-COOKIE-1\x00\x10' >"$folder/auth"
printf "$(echo "$cookie" | sed 's/../\\x&/g')" >>"$folder/auth"
chmod 0600 "$folder/auth"

# -displayfd: the server picks a free display itself and writes its number once it accepts clients.
# The file is made here, not by the background job's redirection, so the wait below never looks
# for it before it exists.
: >"$folder/display"
Xvfb -displayfd 3 -screen 0 "${DORVANTA_X_SCREEN:-1024x768x24}" -nolisten tcp -auth "$folder/auth" \
    3>"$folder/display" >"$folder/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
# Each wait below ends once the program is ready or gone; its limit is only for one that hangs,
# far beyond the seconds a busy machine takes.
give_up=$((SECONDS + 300))
while [ "$SECONDS" -lt "$give_up" ]; do
    kill -0 "$xvfb_pid" 2>/dev/null || { xvfb_pid=""; unavailable "Xvfb stopped at start"; }
    display=$(tr -dc '0-9' <"$folder/display")
    [ -n "$display" ] && break
    sleep 0.1
done
[ -n "$display" ] || unavailable "Xvfb did not start"
export DISPLAY=":$display" XAUTHORITY="$folder/auth"

# The window manager keeps its settings and cache in the session's folder; it runs the given
# command once it manages the screen.
mkdir -p "$folder/config" "$folder/cache" "$folder/data"
XDG_CONFIG_HOME="$folder/config" XDG_CACHE_HOME="$folder/cache" XDG_DATA_HOME="$folder/data" \
    openbox --sm-disable --startup "touch $folder/wm-ready" >"$folder/openbox.log" 2>&1 &
wm_pid=$!
give_up=$((SECONDS + 300))
while [ "$SECONDS" -lt "$give_up" ]; do
    kill -0 "$wm_pid" 2>/dev/null || { wm_pid=""; unavailable "openbox stopped at start"; }
    [ -e "$folder/wm-ready" ] && break
    sleep 0.1
done
[ -e "$folder/wm-ready" ] || unavailable "openbox did not start"

"$@"
status=$?
stop_session
exit $status
