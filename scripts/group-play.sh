#!/usr/bin/env bash
# scripts/group-play.sh BUILD [--window] [--drop-at COMMAND]
# Two programs play the group drama's chapter together: the stand-in API server and the room
# server start on free loopback ports, then two sorvane programs in auto mode, each with a data
# folder of its own (so each is a user of its own on the server), meet in one room ("--group")
# and play the chapter to its end, where each prints one line of JSON with its chapter flags and
# end flags. The script passes when both lines are there and the same.
#   --window            the programs run in windows (on $DISPLAY) instead of headless
#   --drop-at COMMAND   the second program leaves at the sync point of that command id; the
#                       first must then wait behind the waiting modal, and the second is started
#                       again on its data folder, joins the room again and both play on
# The programs are of the group demo's package (net.sorvane.groupdemo), or of the one
# GROUP_PLAY_PACKAGE names (drama GROUP_PLAY_DRAMA_ID, 2), the first playing Lena in blue and the
# second Tom in gold (GROUP_PLAY_AVATARS). BUILD is a build folder with the programs and the content packs
# (default build/release). PLAY1_ARGS and PLAY2_ARGS,
# when set, add their words to the first and the second program's options (screenshots, say;
# PLAY2_AGAIN_ARGS, when set, in place of PLAY2_ARGS for the second program started again);
# GROUP_PLAY_SECONDS bounds the whole run (150 s unless set); GROUP_PLAY_OUT, when set, is a
# folder that gets each program's output and log; GROUP_PLAY_LOG_LEVEL is the programs' log level
# (info unless set). Every process the script started is stopped by its id on every exit, and its
# temporary folder is removed.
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
  for name in standin room first second second-again; do
    [[ -e "$work/$name.out" || -e "$work/$name.log" ]] && show "$name" >&2
  done
  exit 1
}

# The players' group saves of the drama, each naming its player's character and look, as the
# avatar page leaves them: the stand-in records an avatar choice ("010010") but does not write it
# into the player's scenario save, so the pair starts as two players who chose before. The
# stand-in names its first user (the first program, which logs in first) by the seed's matching
# identifier and the next by that and its user id; the programs' own lines are checked against
# these names below.
read -r first_avatar second_avatar _ <<<"${GROUP_PLAY_AVATARS:-lena,blue tom,gold}"
drama_id="${GROUP_PLAY_DRAMA_ID:-2}"
first_player="standin-match"
second_player="standin-match-1003"
group_save() {
  printf '{"matching_identifier": "%s", "chara_name": "%s", "chara_resource_id": "%s", "episode_id": 1,
    "chapter_id": 1, "command_id": 1, "sync_command_id": 1, "story_id": 1, "serial": 1, "chapter_flags": ""}' \
    "$1" "${2%%,*}" "$2"
}
printf '{"version": 1, "scenario_saves": [{"drama_id": %s, "saves": [%s, %s]}]}\n' "$drama_id" \
  "$(group_save "$first_player" "$first_avatar")" "$(group_save "$second_player" "$second_avatar")" \
  >"$work/standin-state.json"
store_args=(--state-file "$work/standin-state.json")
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
room="play$$"
# The drama the programs are of: the group demo (content/groupdemo), unless GROUP_PLAY_PACKAGE names
# another.
package="${GROUP_PLAY_PACKAGE:-net.sorvane.groupdemo}"

echo "group-play: API server $api, room server $realtime, room $room"

view=(--headless)
[[ $window -eq 1 ]] && view=(--window 540x960)
read -r -a first_args <<<"${PLAY1_ARGS:-}"
read -r -a second_args <<<"${PLAY2_ARGS:-}"
read -r -a again_args <<<"${PLAY2_AGAIN_ARGS:-${PLAY2_ARGS:-}}"

# play NAME FOLDER ARGS...: one program in the background; its pid in $played.
play() {
  local name="$1" folder="$2"
  shift 2
  mkdir -p "$work/$folder"
  "$program" "${view[@]}" --auto --data-dir "$work/$folder/data" --cache-dir "$work/$folder/cache" \
    --api-base "$api" --allow-insecure-loopback --package "$package" --group "$room" --realtime "$realtime" \
    --log-level "${GROUP_PLAY_LOG_LEVEL:-info}" "$@" >"$work/$name.out" 2>"$work/$name.log" &
  played=$!
  pids+=("$played")
}

play first one --avatar "$first_avatar" "${first_args[@]}"
first=$played
# The first makes the room, so that the second is the one that joins (and drops).
wait_for "$work/first.out" "^Created room " "$first" "the first program" || fail "the first program made no room"
grep -qxF "Connecting to the room server as $first_player" "$work/first.out" ||
  fail "the stand-in named the first player otherwise than its seeded group save ($first_player)"
if [[ -n "$drop_at" ]]; then
  play second two --avatar "$second_avatar" --drop-at "$drop_at" "${second_args[@]}"
else
  play second two --avatar "$second_avatar" "${second_args[@]}"
fi
second=$played
wait_for "$work/second.out" "^Joined room " "$second" "the second program" || fail "the second program did not join"
grep -qxF "Connecting to the room server as $second_player" "$work/second.out" ||
  fail "the stand-in named the second player otherwise than its seeded group save ($second_player)"

if [[ -n "$drop_at" ]]; then
  wait_for "$work/second.out" "^Dropped out at the sync point of command $drop_at\$" "$second" "the second program" ||
    fail "the second program did not reach the sync point of command $drop_at"
  while kill -0 "$second" 2>/dev/null; do
    [[ $SECONDS -ge $deadline ]] && fail "the second program did not stop after its drop"
    sleep 0.1
  done
  wait "$second" 2>/dev/null
  kill -0 "$first" 2>/dev/null || fail "the first program ended while its partner was away"
  # The waiting modal's last word on the first program's screen is that it waits.
  until [[ "$(grep -E '^(Waiting for the partner|The wait for the partner is over)' "$work/first.out" | tail -n1)" \
          == "Waiting for the partner at command $drop_at" ]]; do
    kill -0 "$first" 2>/dev/null || fail "the first program ended while its partner was away"
    [[ $SECONDS -ge $deadline ]] && fail "the first program did not wait behind the waiting modal"
    sleep 0.1
  done
  grep -q '^{"chapter_flags"' "$work/first.out" && fail "the first program ended its chapter without its partner"
  echo "group-play: the second program dropped out at command $drop_at; the first waits; starting it again"
  play second-again two --avatar "$second_avatar" "${again_args[@]}"
  second=$played
  wait_for "$work/second-again.out" "^Joined room " "$second" "the second program, started again" ||
    fail "the second program, started again, did not join the room"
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
second_name=second
[[ -n "$drop_at" ]] && second_name=second-again
[[ $status -eq 0 ]] || fail "a program ended with status $status"
flags_first="$(grep -m1 '^{"chapter_flags"' "$work/first.out")"
flags_second="$(grep -m1 '^{"chapter_flags"' "$work/$second_name.out")"
[[ -n "$flags_first" ]] || fail "the first program printed no flags"
[[ -n "$flags_second" ]] || fail "the second program printed no flags"
if [[ "$flags_first" != "$flags_second" ]]; then
  fail "the flags differ:
first:  $flags_first
second: $flags_second"
fi
# The room's creator asked the room confirmation once: the partner's version was there.
asked="$(grep -c '^Asking the room confirmation' "$work/first.out")"
[[ "$asked" -eq 1 ]] || fail "the first program asked the room confirmation $asked times"
echo "group-play: both programs ended the chapter with the flags $flags_first"
