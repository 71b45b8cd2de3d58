#!/usr/bin/env bash
# Starts the stand-in API server on 127.0.0.1 (a free port, read from its port file).
#   scripts/standin.sh [BUILD_DIR] [--keep-state]                 serve until Ctrl-C, printing
#                                                                 the address
#   scripts/standin.sh [BUILD_DIR] [--keep-state] -- PROGRAM ARGS  run PROGRAM ARGS --api-base URL
#                                                   --allow-insecure-loopback, then stop the server
# BUILD_DIR defaults to build/release. The packs the build made (BUILD_DIR/content-packs) are
# served under /store/, the demo drama's manifest also under the key the build left in
# BUILD_DIR/content-keys. With --keep-state the server keeps the player's state (known, the
# tutorial, the questionnaires answered, the name, the saves) in BUILD_DIR/standin-state.json
# between runs, so the next run meets a returning player; remove that file to start as a new
# player. Without it every run starts from the seed. The server is stopped by its process id on
# every exit, and stops by itself when this script is gone (killed too); when it cannot start,
# the script says so and exits with status 3.
set -euo pipefail

build="build/release"
if [[ $# -gt 0 && "$1" != "--" && "$1" != "--keep-state" ]]; then
  build="$1"
  shift
fi
state_args=()
if [[ $# -gt 0 && "$1" == "--keep-state" ]]; then
  state_args=(--state-file "$build/standin-state.json")
  shift
fi
server="$build/tools/standin/sorvane-standin-server"
if [[ ! -x "$server" ]]; then
  echo "standin: $server is missing; build it first (make build-release or make build-test)" >&2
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
"$server" --listen 127.0.0.1:0 --port-file "$port_file" --exit-when-idle 3600 --exit-with-parent \
  "${store_args[@]}" "${state_args[@]}" >"$workdir/log" 2>&1 &
pid=$!
cleanup() {
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$workdir"
}
trap cleanup EXIT INT TERM

for _ in $(seq 1 100); do
  [[ -s "$port_file" ]] && break
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "standin: the server stopped at start:" >&2
    cat "$workdir/log" >&2
    exit 3
  fi
  sleep 0.05
done
if [[ ! -s "$port_file" ]]; then
  echo "standin: no port file after 5 s" >&2
  exit 3
fi
url="http://127.0.0.1:$(cat "$port_file")"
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
