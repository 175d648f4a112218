# Ends a child process of this shell within a bound. Source it, then:
#   stop_process <pid> [seconds after SIGTERM, default 5] [seconds after SIGKILL, default 5]
# Sends SIGTERM (and SIGCONT, so that a stopped process takes it), waits up to
# the first bound for the end, then sends SIGKILL and waits up to the second.
# Returns the process's status once it has ended and been reaped. A process
# still there after SIGKILL (asleep in the kernel) is said on stderr and left
# behind, with status 125: no `wait` is ever made on a process that runs.
# It also serves scripts that run under set -e.

# process_has_ended <pid>: gone, or a zombie that `wait` reaps at once.
process_has_ended() {
    local stat
    kill -0 "$1" 2>/dev/null || return 0
    read -r stat <"/proc/$1/stat" 2>/dev/null || return 0
    # The state follows the name, which is in parentheses and may hold any character.
    stat=${stat##*) }
    [ "${stat%% *}" = Z ]
}

# wait_for_end <pid> <seconds>: whether it ended within the time.
wait_for_end() {
    local pid=$1 deadline=$((${EPOCHREALTIME/./} + $2 * 1000000))
    until process_has_ended "$pid"; do
        [ "${EPOCHREALTIME/./}" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

stop_process() {
    local pid=$1 term_seconds=${2:-5} kill_seconds=${3:-5} status=0
    kill -TERM "$pid" 2>/dev/null || true
    kill -CONT "$pid" 2>/dev/null || true
    if ! wait_for_end "$pid" "$term_seconds"; then
        echo "process $pid did not end within $term_seconds s of SIGTERM; killed" >&2
        kill -KILL "$pid" 2>/dev/null || true
        if ! wait_for_end "$pid" "$kill_seconds"; then
            echo "process $pid did not end within $kill_seconds s of SIGKILL; left behind" >&2
            return 125
        fi
    fi
    wait "$pid" 2>/dev/null || status=$?
    return $status
}
