#!/usr/bin/env bash
# scripts/group-play.sh BUILD [--window] [--drop-at COMMAND]
# Two programs meet and play the group drama's chapter together: the stand-in API server (with
# the group demo as its only drama and the title tutorial done, so each login takes the group
# road to the matching scene) and the room server start on free loopback ports, then two sorvane
# programs in auto mode, each with a data folder of its own (so each is a user of its own on the
# server), take the matching road by taps (--matching-road): the first creates a room, the
# second types the id the first one's lobby shows, the first starts, both build their avatars on
# the avatar pages (the first takes Lena, the second Tom, each in the look they are shown) and
# play the chapter to its end, where each prints one line of JSON with its chapter flags and end
# flags. The script passes when both lines are there and the same.
#   --window            the programs run in windows (on $DISPLAY) instead of headless
#   --drop-at COMMAND   the second program loses its room server connection at the sync point of
#                       that command id; the first must then wait behind the waiting modal until
#                       the second's client has joined the room again, and both play on
# BUILD is a build folder with the programs and the content packs (default build/release).
# PLAY1_ARGS and PLAY2_ARGS, when set, add their words to the first and the second program's
# options (screenshots, say); GROUP_PLAY_SECONDS bounds the whole run (150 s unless set);
# GROUP_PLAY_OUT, when set, is a folder that gets each program's output and log;
# GROUP_PLAY_LOG_LEVEL is the programs' log level (info unless set). Every process the script
# started is stopped by its id on every exit, and its temporary folder is removed.
set -uo pipefail

build="build/release"
if [[ $# -gt 0 && "$1" != --* ]]; then
  build="$1"
  shift
fi
window=0
drop_at=""
while [[ $# -gt 0 ]]; do
  case "$1" in
    --window) window=1 ;;
    --drop-at)
      [[ $# -ge 2 && "$2" =~ ^[1-9][0-9]*$ ]] || { echo "group-play: --drop-at takes a command id (1 or more)" >&2; exit 2; }
      drop_at="$2"
      shift
      ;;
    *) echo "group-play: unknown option $1 (BUILD [--window] [--drop-at COMMAND])" >&2; exit 2 ;;
  esac
  shift
done

program="$build/apps/desktop/sorvane"
standin="$build/tools/standin/sorvane-standin-server"
room_server="$build/tools/room-server/sorvane-room-server"
for binary in "$program" "$standin" "$room_server"; do
  if [[ ! -x "$binary" ]]; then
    echo "group-play: $binary is missing; build it first (make build-release or make build-test)" >&2
    exit 3
  fi
done
if [[ $window -eq 1 && -z "${DISPLAY:-}" ]]; then
  echo "group-play: --window needs a display (\$DISPLAY); without one run headless" >&2
  exit 2
fi

work="$(mktemp -d)"
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do
    if kill -0 "$p" 2>/dev/null; then
      kill "$p" 2>/dev/null || true
      # A program that does not end on SIGTERM within 10 s is killed.
      for _ in $(seq 100); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
      kill -s KILL "$p" 2>/dev/null || true
    fi
    wait "$p" 2>/dev/null || true
  done
  if [[ -n "${GROUP_PLAY_OUT:-}" ]]; then
    mkdir -p "$GROUP_PLAY_OUT" && cp "$work"/*.out "$work"/*.log "$GROUP_PLAY_OUT"/ 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

deadline=$((SECONDS + ${GROUP_PLAY_SECONDS:-150}))
export SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0
# A sanitizer build's leak check knows the platform libraries' own leaks.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/cmake/lsan.supp}"

# wait_for FILE PATTERN PID WHAT: until FILE holds a line matching PATTERN; fails when PID ends
# first or the run's time is up.
wait_for() {
  while ! grep -qE -- "$2" "$1" 2>/dev/null; do
    if ! kill -0 "$3" 2>/dev/null; then
      grep -qE -- "$2" "$1" 2>/dev/null && return 0
      echo "group-play: $4 ended before: $2" >&2
      return 1
    fi
    if [[ $SECONDS -ge $deadline ]]; then
      echo "group-play: no '$2' from $4 in time" >&2
      return 1
    fi
    sleep 0.1
  done
}

# show NAME: a program's output and the end of its log, for a failure's report.
show() {
  echo "--- $1: output ---"
  cat "$work/$1.out" 2>/dev/null
  echo "--- $1: log (last 40 lines) ---"
  tail -n 40 "$work/$1.log" 2>/dev/null
}
fail() {
  echo "group-play: $*" >&2
  for name in standin room first second; do
    [[ -e "$work/$name.out" || -e "$work/$name.log" ]] && show "$name" >&2
  done
  exit 1
}

# The stand-in keeps its state in the run's folder.
store_args=(--state-file "$work/standin-state.json" --group-only)
if [[ -d "$build/content-packs" ]]; then
  store_args+=(--store "$build/content-packs")
  [[ -d "$build/content-keys" ]] && store_args+=(--keys "$build/content-keys")
fi
# The servers, each told to stop with this script.
"$standin" --listen 127.0.0.1:0 --port-file "$work/api-port" --exit-when-idle 600 --exit-with-parent \
  "${store_args[@]}" >"$work/standin.out" 2>"$work/standin.log" &
pids+=($!)
standin_pid=$!
"$room_server" --port-file "$work/room-port" --exit-when-idle 600 --exit-with-parent \
  >"$work/room.out" 2>"$work/room.log" &
pids+=($!)
room_pid=$!
for _ in $(seq 100); do
  [[ -s "$work/api-port" && -s "$work/room-port" ]] && break
  kill -0 "$standin_pid" 2>/dev/null || fail "the stand-in server stopped at start"
  kill -0 "$room_pid" 2>/dev/null || fail "the room server stopped at start"
  sleep 0.05
done
[[ -s "$work/api-port" && -s "$work/room-port" ]] || fail "the servers wrote no port within 5 s"
api="http://127.0.0.1:$(cat "$work/api-port")"
realtime="tcp://127.0.0.1:$(cat "$work/room-port")"
echo "group-play: API server $api, room server $realtime"

view=(--headless)
[[ $window -eq 1 ]] && view=(--window 540x960)
read -r -a first_args <<<"${PLAY1_ARGS:-}"
read -r -a second_args <<<"${PLAY2_ARGS:-}"
# play NAME FOLDER ARGS...: one program in the background; its pid in $played.
play() {
  local name="$1" folder="$2"
  shift 2
  mkdir -p "$work/$folder/data"
  # The title tutorial, which the first run shows, counts as seen: the login goes to matching.
  [[ -e "$work/$folder/data/prefs.json" ]] || printf '{"title_tutorial": 1}\n' >"$work/$folder/data/prefs.json"
  "$program" "${view[@]}" --auto --data-dir "$work/$folder/data" --cache-dir "$work/$folder/cache" \
    --api-base "$api" --allow-insecure-loopback --realtime "$realtime" \
    --log-level "${GROUP_PLAY_LOG_LEVEL:-info}" "$@" >"$work/$name.out" 2>"$work/$name.log" &
  played=$!
  pids+=("$played")
}

play first one --matching-road "${GROUP_PLAY_OUT:+$GROUP_PLAY_OUT/first-}" "${first_args[@]}"
first=$played
# The first makes the room; its lobby shows the id the second types.
wait_for "$work/first.out" "^Matching road: in room [0-9]{5}\$" "$first" "the first program" ||
  fail "the first program's lobby showed no room id"
room="$(grep -m1 -oE '^Matching road: in room [0-9]{5}$' "$work/first.out" | grep -oE '[0-9]{5}$')"
echo "group-play: the first program made room $room"
second_road=(--matching-road "${GROUP_PLAY_OUT:+$GROUP_PLAY_OUT/second-}" --room-id "$room")
[[ -n "$drop_at" ]] && second_road+=(--drop-at "$drop_at")
play second two "${second_road[@]}" "${second_args[@]}"
second=$played
for name in first second; do
  pid=$first
  [[ $name == second ]] && pid=$second
  wait_for "$work/$name.out" "^Matching road: the group chapter started\$" "$pid" "the $name program" ||
    fail "the $name program did not reach the group chapter"
done

if [[ -n "$drop_at" ]]; then
  wait_for "$work/second.out" "^Matching road: lost the connection at the sync point of command $drop_at\$" \
    "$second" "the second program" || fail "the second program did not reach the sync point of command $drop_at"
  # The waiting modal's word on the first program's screen is that it waits.
  wait_for "$work/first.out" "^Waiting for the partner at command $drop_at\$" "$first" "the first program" ||
    fail "the first program did not wait behind the waiting modal"
  wait_for "$work/second.out" "^Matching road: back in the room after the drop\$" "$second" "the second program" ||
    fail "the second program did not join the room again"
  echo "group-play: the second program lost its connection at command $drop_at; the first waited; both play on"
fi

# Both play to the chapter's end.
status=0
for pid in "$first" "$second"; do
  while kill -0 "$pid" 2>/dev/null; do
    [[ $SECONDS -ge $deadline ]] && fail "the chapter did not end in time"
    sleep 0.2
  done
  wait "$pid" || status=$?
done
[[ $status -eq 0 ]] || fail "a program ended with status $status"
flags_first="$(grep -m1 '^{"chapter_flags"' "$work/first.out")"
flags_second="$(grep -m1 '^{"chapter_flags"' "$work/second.out")"
[[ -n "$flags_first" ]] || fail "the first program printed no flags"
[[ -n "$flags_second" ]] || fail "the second program printed no flags"
if [[ "$flags_first" != "$flags_second" ]]; then
  fail "the flags differ:
first:  $flags_first
second: $flags_second"
fi
# Each player's avatar choice reached the server with its character: the pair's group saves
# name Lena for the first and Tom for the second.
for character in lena tom; do
  grep -q "\"chara_resource_id\": *\"$character,style_[0-9]*\"" "$work/standin-state.json" ||
    fail "the stand-in keeps no group save with an avatar of $character"
done
echo "group-play: both programs ended the chapter with the flags $flags_first"
