#!/usr/bin/env bash
# test_realtime.sh SORVANE ROOM_SERVER: two programs open the realtime test scene headless over
# the room server (started on a free loopback port): the first connects and creates the room, the
# second joins it, both play the simulated scenario, press a wrong key and then the right one at
# the choice of command 10, and each quits once it reached command 12. Passes when both got past
# the choice and reached command 12 (each within its frame budget). Every process the script
# started is stopped by its id on every exit; its temporary folder is removed.
set -uo pipefail

program="$1"
room_server="$2"
work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
export SDL_AUDIODRIVER=dummy
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/cmake/lsan.supp}"

fail() {
  echo "test-realtime: $*" >&2
  for name in room first second; do
    echo "--- $name: output ---" >&2
    cat "$work/$name.out" >&2 2>/dev/null
    echo "--- $name: log (last 30 lines) ---" >&2
    tail -n 30 "$work/$name.log" >&2 2>/dev/null
  done
  exit 1
}

"$room_server" --port-file "$work/room-port" --exit-when-idle 120 --exit-with-parent \
  >"$work/room.out" 2>"$work/room.log" &
pids+=($!)
for _ in $(seq 100); do
  [[ -s "$work/room-port" ]] && break
  sleep 0.05
done
[[ -s "$work/room-port" ]] || fail "the room server wrote no port"
realtime="tcp://127.0.0.1:$(cat "$work/room-port")"

# Frames at 60 a second: a minute each, past the choice and two commands more.
run() {
  local name="$1" road="$2"
  mkdir -p "$work/$name/data" "$work/$name/cache"
  "$program" --headless --test-realtime --realtime "$realtime" --realtime-road "$road" --realtime-until 12 \
    --exit-after-frames 3600 --data-dir "$work/$name/data" --cache-dir "$work/$name/cache" \
    >"$work/$name.out" 2>"$work/$name.log" &
  pids+=($!)
  played=$!
}
run first create
first=$played
# The second joins once the room stands; a join before that is tried again by its road.
run second join
second=$played
status=0
wait "$first" || status=$?
[[ $status -eq 0 ]] || fail "the first program ended with status $status"
wait "$second" || status=$?
[[ $status -eq 0 ]] || fail "the second program ended with status $status"
for name in first second; do
  for line in "^Test realtime: choice at command 10 \\(right key 1\\); pressing 2 first$" \
              "^Test realtime: pressing 1 at command 10$" \
              "^Test realtime: past the choice at command 10$" \
              "^Test realtime: reached command 12$"; do
    grep -qE -- "$line" "$work/$name.out" || fail "the $name program printed no '$line'"
  done
done
echo "test-realtime: both programs passed the choice at command 10 and reached command 12"
