#!/bin/bash
# Runs a command on an X server of its own and returns its exit status.
# Usage: RunUnderXvfb.sh [server arguments...] -- command [arguments...]
#
# The server chooses a free display itself (-displayfd), so that GUI tests
# run side by side never share or lose a display: choosing one by looking for
# free lock files, as xvfb-run -a does, races between tests started at once.
#
# At the end the server is asked to stop and, should it not within a few
# seconds (an X server asleep in its poll can miss the wake-up of a signal),
# killed: the wrapper never waits without bound for it.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/StopProcess.sh"

server_args=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    server_args+=("$1")
    shift
done
[ $# -gt 1 ] || { echo "usage: $0 [server arguments...] -- command [arguments...]" >&2; exit 2; }
shift

state=$(mktemp -d)
xvfb_pid=""
cleanup() {
    if [ -n "$xvfb_pid" ]; then
        stop_process "$xvfb_pid" 3 3
        # A killed server leaves its lock and socket behind.
        local number lock
        number=$(head -n 1 "$state/display" 2>/dev/null)
        lock=/tmp/.X$number-lock
        if [ -n "$number" ] && [ "$(tr -d ' \n' 2>/dev/null <"$lock")" = "$xvfb_pid" ]; then
            rm -f "$lock" "/tmp/.X11-unix/X$number"
        fi
    fi
    rm -rf "$state"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

Xvfb -displayfd 3 -nolisten tcp "${server_args[@]}" 3>"$state/display" 2>"$state/server.log" &
xvfb_pid=$!

for _ in $(seq 1 600); do
    [ -s "$state/display" ] && break
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
        echo "Xvfb failed to start:" >&2
        cat "$state/server.log" >&2
        exit 1
    fi
    sleep 0.1
done
[ -s "$state/display" ] || { echo "Xvfb named no display within 60 s" >&2; exit 1; }

DISPLAY=":$(head -n 1 "$state/display")" "$@"
