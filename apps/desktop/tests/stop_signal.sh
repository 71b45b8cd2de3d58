#!/usr/bin/env bash
# A stop signal (SIGTERM, SIGINT) ends a `sorvane` run through the engine's quit: exit
# status 0 and the closing log line, never the signal's default kill. Headless for both
# signals, then in a window under Xvfb, where the asked-for screenshot of the last frame
# is still written. Usage: stop_signal.sh SORVANE
set -u
app="$1"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
export SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/cmake/lsan.supp}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
log="$work/run.log"
pidfile="$work/pid"
status=0

# stop NAME SIGNAL COMMAND...: starts COMMAND, which writes its sorvane's pid to $pidfile,
# sends SIGNAL once the frame loop runs and checks how the run ended.
stop() {
    local name="$1" signal="$2" pid runner code
    shift 2
    rm -f "$log" "$pidfile"
    "$@" >"$log" 2>&1 &
    runner=$!
    for _ in $(seq 300); do
        grep -q "Frame loop" "$log" 2>/dev/null && break
        kill -0 "$runner" 2>/dev/null || break
        sleep 0.1
    done
    pid="$(cat "$pidfile" 2>/dev/null)"
    if [[ -z "$pid" ]] || ! grep -q "Frame loop" "$log"; then
        if grep -qE "Xvfb failed to start|xvfb-run: error" "$log" 2>/dev/null; then
            echo "$name: skipped, no X server could start under xvfb-run"
            return
        fi
        echo "$name: the frame loop did not start; its output:"
        cat "$log"
        kill -s KILL "$runner" 2>/dev/null
        status=1
        return
    fi
    kill -s "$signal" "$pid"
    for _ in $(seq 200); do
        kill -0 "$runner" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$runner" 2>/dev/null; then
        kill -s KILL "$pid" 2>/dev/null
        echo "$name: still running 20 s after SIG$signal"
        status=1
        return
    fi
    wait "$runner"
    code=$?
    if [[ $code -ne 0 ]] || ! grep -q "Stopped after" "$log"; then
        echo "$name: exit status $code after SIG$signal; its output:"
        cat "$log"
        status=1
    fi
}

launch='echo $$ >"$0"; exec "$@"'
for signal in TERM INT; do
    stop "headless" "$signal" sh -c "$launch" "$pidfile" "$app" --headless --test-stage --log-level info
done

if command -v xvfb-run >/dev/null 2>&1; then
    png="$work/last.png"
    # Without the leak check: at this exit the leak checker's own thread can crash while it reads
    # the main thread's dynamic thread-local storage, depending on how the environment shifts the
    # stack (a fault of the checker, not of the program). The headless runs above and the e2e
    # window runs check for leaks.
    stop "window" TERM env ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        xvfb-run -a -s "-screen 0 640x480x24" sh -c "$launch" "$pidfile" "$app" --test-stage \
        --window 200x200 --exit-after-frames 1000000 --screenshot "$png" --log-level info
    if grep -q "Frame loop" "$log" && [[ ! -s "$png" ]]; then
        echo "window: no screenshot of the last frame after SIGTERM; its output:"
        cat "$log"
        status=1
    fi
else
    echo "window: skipped, xvfb-run is not installed"
fi
exit $status
