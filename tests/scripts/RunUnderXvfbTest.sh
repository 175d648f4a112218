#!/usr/bin/env bash
# tests/support/RunUnderXvfb.sh with a stand-in X server first on PATH that
# names a display and then will not end on SIGTERM (it ignores it, or it has
# stopped itself): the wrapper still ends, with the command's exit status, and
# leaves neither the server nor its lock behind. Every run of the wrapper is
# itself bounded (timeout, 30 s), so a wrapper that hangs fails the case with
# the timeout's status. The wrapper gives such a server 3 s after SIGTERM and
# 3 s after SIGKILL, so it ends in about 3 s; each case prints its time, and
# fails past 20 s, a margin that a loaded machine does not use up.
#
#   RunUnderXvfbTest.sh <project root>
set -uo pipefail
wrapper="$1/tests/support/RunUnderXvfb.sh"
work="$(mktemp -d)"
cleanup() {
    # Stand-ins that a hanging wrapper left behind (not children of this shell).
    if [ -s "$work/pids" ]; then
        while read -r pid; do
            kill -KILL "$pid" 2>/dev/null
        done <"$work/pids"
    fi
    rm -rf "$work"
}
trap cleanup EXIT
failures=0

# A display number no server on this machine uses, for the stand-in's lock.
number=$((6000 + $$ % 1000))
while [ -e "/tmp/.X$number-lock" ]; do
    number=$((number + 1))
done

# The stand-in: takes a lock as an X server does, writes the display number
# to the -displayfd descriptor, then behaves as STANDIN_MODE says.
mkdir "$work/bin"
cat >"$work/bin/Xvfb" <<'STANDIN'
#!/usr/bin/env bash
fd=""
while [ $# -gt 0 ]; do
    [ "$1" = -displayfd ] && fd=$2
    shift
done
echo $$ >>"$STANDIN_PIDS"
lock="/tmp/.X$STANDIN_DISPLAY-lock"
printf '%10d\n' $$ >"$lock"
echo "$STANDIN_DISPLAY" >&"$fd"
case "$STANDIN_MODE" in
    ends)
        # As a server that ends in order: it removes its lock.
        sleep 600 </dev/null >/dev/null 2>&1 &
        trap 'kill $!; rm -f "$lock"; exit 0' TERM
        wait
        exit 1
        ;;
    ignores) trap '' TERM ;;
    stops) kill -STOP $$ ;;
    ignores-and-stops) trap '' TERM; kill -STOP $$ ;;
esac
# sleep keeps an ignored SIGTERM ignored.
exec sleep 600 </dev/null >/dev/null 2>&1
STANDIN
chmod +x "$work/bin/Xvfb"

# case_of <stand-in mode> <command's exit status> <what the case is>
case_of() {
    local mode=$1 expected=$2 what="$3, command status $2" start elapsed status=0 pid
    : >"$work/pids"
    rm -f "$work/display-seen"
    start=$(date +%s%N)
    PATH="$work/bin:$PATH" STANDIN_MODE=$mode STANDIN_PIDS="$work/pids" STANDIN_DISPLAY=$number \
        timeout -k 5 30 bash "$wrapper" -screen 0 640x480x24 -- \
        bash -c 'echo "$DISPLAY" >"$1"; exit "$2"' sh "$work/display-seen" "$expected" || status=$?
    elapsed=$((($(date +%s%N) - start) / 1000000))
    local failed=0
    if [ "$status" -ne "$expected" ]; then
        echo "FAILED: $what: the wrapper ended with status $status after $elapsed ms"
        failed=1
    elif [ "$elapsed" -ge 20000 ]; then
        echo "FAILED: $what: the wrapper took $elapsed ms"
        failed=1
    fi
    if [ "$(cat "$work/display-seen" 2>/dev/null)" != ":$number" ]; then
        echo "FAILED: $what: the command did not run on display :$number"
        failed=1
    fi
    pid=$(head -n 1 "$work/pids")
    if [ -z "$pid" ]; then
        echo "FAILED: $what: the stand-in did not start"
        failed=1
    elif kill -0 "$pid" 2>/dev/null; then
        echo "FAILED: $what: the server is still there"
        kill -KILL "$pid" 2>/dev/null
        failed=1
    fi
    if [ -e "/tmp/.X$number-lock" ]; then
        echo "FAILED: $what: its lock is left behind"
        rm -f "/tmp/.X$number-lock"
        failed=1
    fi
    [ "$failed" -eq 0 ] && echo "ok: $what ($elapsed ms)"
    failures=$((failures + failed))
}

case_of ignores 0 "a server that ignores SIGTERM"
case_of ignores 3 "a server that ignores SIGTERM"
case_of stops 0 "a server that has stopped itself"
case_of ignores-and-stops 7 "a stopped server that ignores SIGTERM"
case_of ends 5 "a server that ends on SIGTERM"

exit $((failures > 0))
