#!/bin/bash
# The editor as the first client of an X server that resets itself once its
# last client has gone (Xvfb without -noreset): its
# main window still declares the close protocol, and no X error is printed.
# Run as: RunUnderXvfb.sh -- bash ResettingDisplayTest.sh <editor>
set -u
source "$(dirname "${BASH_SOURCE[0]}")/../support/StopProcess.sh"
editor=$1
root=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; rm -rf "$root"' EXIT
mkdir -p "$root/home/.config" "$root/tmp" "$root/run"
chmod 700 "$root/run"
HOME=$root/home XDG_CONFIG_HOME=$root/home/.config TMPDIR=$root/tmp XDG_RUNTIME_DIR=$root/run \
    VXGBX_INSTRUMENT=simulated VXGBX_NO_AUDIO=1 "$editor" >"$root/output" 2>&1 &
pid=$!

# No client of the test's own before the editor has had time to open its
# display: one would keep the server from resetting.
sleep 3
window=""
for _ in $(seq 1 600); do
    kill -0 "$pid" 2>/dev/null || { echo "the editor ended"; cat "$root/output"; exit 1; }
    window=$(xdotool search --name "^vexaGRAINBOX Editor - " 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "no main window"; exit 1; }

protocols=$(xprop -id "$window" WM_PROTOCOLS)
echo "$protocols"
status=0
case "$protocols" in
*WM_DELETE_WINDOW*) ;;
*) echo "the main window declares no close protocol"; status=1 ;;
esac
# A signal ends the editor in order (generously: a loaded machine is slow);
# one that does not end is a failure, and the editor is then killed.
kill -TERM "$pid"
if ! wait_for_end "$pid" 60; then
    echo "the editor did not end on SIGTERM"
    status=1
fi
stop_process "$pid" 0 5
if grep -q "BadAtom" "$root/output"; then
    echo "X errors were printed:"
    head -n 5 "$root/output"
    status=1
fi
exit $status
