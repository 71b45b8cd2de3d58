#!/usr/bin/env bash
# Starts the stand-in API server on 127.0.0.1 (a free port, read from its port file).
#   scripts/standin.sh [BUILD_DIR] [--keep-state] [--room-server]   serve until Ctrl-C, printing
#                                                                   the address
#   scripts/standin.sh [BUILD_DIR] [--keep-state] [--room-server] -- PROGRAM ARGS
#                                                   run PROGRAM ARGS --api-base URL
#                                                   --allow-insecure-loopback, then stop the server
# With --room-server the realtime room server (tools/room-server) starts beside it on a free
# loopback port, and its address is printed as "room server: tcp://127.0.0.1:PORT (pid N)".
# BUILD_DIR defaults to build/release. The packs the build made (BUILD_DIR/content-packs) are
# served under /store/, the demo drama's manifest also under the key the build left in
# BUILD_DIR/content-keys. With --keep-state the server keeps the player's state (known, the
# tutorial, the questionnaires answered, the name, the saves) in BUILD_DIR/standin-state.json
# between runs, so the next run meets a returning player; remove that file to start as a new
# player. Without it every run starts from the seed. The server is stopped by its process id on
# every exit, and stops by itself when this script is gone (killed too); when it cannot start,
# the script says so and exits with status 3. The room server is stopped the same way.
set -euo pipefail

build="build/release"
if [[ $# -gt 0 && "$1" != "--" && "$1" != "--keep-state" && "$1" != "--room-server" ]]; then
  build="$1"
  shift
fi
state_args=()
with_room=0
while [[ $# -gt 0 && "$1" != "--" ]]; do
  case "$1" in
    --keep-state) state_args=(--state-file "$build/standin-state.json") ;;
    --room-server) with_room=1 ;;
    *) echo "standin: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
server="$build/tools/standin/sorvane-standin-server"
if [[ ! -x "$server" ]]; then
  echo "standin: $server is missing; build it first (make build-release or make build-test)" >&2
  exit 3
fi
room_server="$build/tools/room-server/sorvane-room-server"
if [[ $with_room -eq 1 && ! -x "$room_server" ]]; then
  echo "standin: $room_server is missing; build it first (make build-release or make build-test)" >&2
  exit 3
fi

workdir="$(mktemp -d)"
port_file="$workdir/port"
store_args=()
if [[ -d "$build/content-packs" ]]; then
  store_args=(--store "$build/content-packs")
  # The demo drama's manifest is served under the key the content build made for it.
  if [[ -d "$build/content-keys" ]]; then
    store_args+=(--keys "$build/content-keys")
  fi
fi
pid=""
room_pid=""
cleanup() {
  for p in $pid $room_pid; do
    if kill -0 "$p" 2>/dev/null; then
      kill "$p" 2>/dev/null || true
      wait "$p" 2>/dev/null || true
    fi
  done
  rm -rf "$workdir"
}
trap cleanup EXIT INT TERM
"$server" --listen 127.0.0.1:0 --port-file "$port_file" --exit-when-idle 3600 --exit-with-parent \
  "${store_args[@]}" "${state_args[@]}" >"$workdir/log" 2>&1 &
pid=$!
if [[ $with_room -eq 1 ]]; then
  "$room_server" --port-file "$workdir/room-port" --exit-when-idle 3600 --exit-with-parent \
    >"$workdir/room-log" 2>&1 &
  room_pid=$!
fi

# wait_port NAME PID FILE LOG: until the server's port file is written.
wait_port() {
  for _ in $(seq 1 100); do
    [[ -s "$3" ]] && return 0
    if ! kill -0 "$2" 2>/dev/null; then
      echo "standin: the $1 stopped at start:" >&2
      cat "$4" >&2
      exit 3
    fi
    sleep 0.05
  done
  echo "standin: no port file of the $1 after 5 s" >&2
  exit 3
}
wait_port server "$pid" "$port_file" "$workdir/log"
url="http://127.0.0.1:$(cat "$port_file")"
if [[ $with_room -eq 1 ]]; then
  wait_port "room server" "$room_pid" "$workdir/room-port" "$workdir/room-log"
  echo "room server: tcp://127.0.0.1:$(cat "$workdir/room-port") (pid $room_pid)"
fi
# A state file the server could not read is reported before the port is written.
grep -E "^state file" "$workdir/log" >&2 || true

if [[ $# -gt 0 && "$1" == "--" ]]; then
  shift
  status=0
  "$@" --api-base "$url" --allow-insecure-loopback || status=$?
  exit "$status"
fi

echo "stand-in API server: $url (pid $pid); Ctrl-C stops it"
wait "$pid"
