#!/usr/bin/env bash
# The authoring link end to end: `sorvane --headless --authoring` on free ports with a pairing
# token in its data folder, driven by `sorvane-author`: ping; a pushed script plays from the
# command given; pause and resume set the game's time scale; state prints the scene state's
# JSON; a drama pack in the authoring folder plays its manifest's chapter and a pack named
# outside it is refused; find reads the announcer's device name; a wrong token gets no reply (the call times
# out and the game logs the refusal); a token file others may read is refused; and a stop
# signal ends the run with the listeners joined.
# Usage: authoring_link.sh SORVANE SORVANE_AUTHOR
set -u
app="$1"
author="$2"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/cmake/lsan.supp}"
unset SORVANE_AUTHORING_TOKEN
work="$(mktemp -d)"
pid=""
trap '[ -n "$pid" ] && kill -s KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT
out="$work/out.log"
mkdir -p "$work/data" "$work/cache"

fail() {
    echo "FAIL: $*"
    echo "--- program output ---"
    cat "$out"
    exit 1
}
# waitfor PATTERN: until the program's output holds the extended regular expression (30 s cap).
waitfor() {
    for _ in $(seq 300); do
        grep -qE -- "$1" "$out" && return 0
        kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for '$1'"
        sleep 0.1
    done
    fail "'$1' did not come"
}

# A token file others may read is refused, and nothing listens.
printf 'wide-open-token\n' >"$work/data/authoring-token"
chmod 644 "$work/data/authoring-token"
refused=$("$app" --headless --authoring --authoring-port 0 --authoring-announce-port 0 --data-dir "$work/data" \
          --cache-dir "$work/cache" --exit-after-frames 5 2>&1)
[ $? -ne 0 ] || { echo "FAIL: a 0644 token file was taken"; echo "$refused"; exit 1; }
grep -q "chmod 600" <<<"$refused" || { echo "FAIL: the refusal does not say why"; echo "$refused"; exit 1; }
grep -q "wide-open-token" <<<"$refused" && { echo "FAIL: the token was shown"; exit 1; }

token="pair-$RANDOM$RANDOM$RANDOM"
printf '%s\n' "$token" >"$work/data/authoring-token"
chmod 600 "$work/data/authoring-token"
cat >"$work/script.txt" <<'SCRIPT'
(Mia)The first line.
(Mia)The second line.
(Mia)The third line.
(Mia)The fourth line.
SCRIPT

"$app" --headless --authoring --authoring-port 0 --authoring-announce-port 0 --data-dir "$work/data" \
    --cache-dir "$work/cache" --log-level info >"$out" 2>&1 &
pid=$!
waitfor "^Authoring link on 127\.0\.0\.1:[0-9]+, announcer on 127\.0\.0\.1:[0-9]+"
port=$(grep -oE "link on 127\.0\.0\.1:[0-9]+" "$out" | grep -oE "[0-9]+$")
announcer=$(grep -oE "announcer on 127\.0\.0\.1:[0-9]+" "$out" | grep -oE "[0-9]+$")
[ -n "$port" ] && [ -n "$announcer" ] || fail "no ports printed"
call() { "$author" --port "$port" --data-dir "$work/data" "$@"; }

[ "$(call ping)" = "Pong" ] || fail "ping did not answer Pong"

# A wrong token: no reply within the time limit, and the game says why.
wrong=$(SORVANE_AUTHORING_TOKEN="not-$token" "$author" --port "$port" --timeout 2 ping 2>&1)
[ $? -eq 1 ] || fail "a wrong token got an answer: $wrong"
grep -q "no reply from 127.0.0.1:$port within 2 s" <<<"$wrong" || fail "the time-out message: $wrong"
waitfor "a message with a wrong token is ignored"
grep -q "not-$token" "$out" && fail "the wrong token was logged"

# The pushed script plays from its third command.
[ "$(call push "$work/script.txt" --command 3)" = "ok" ] || fail "push"
waitfor "from command 3 "
waitfor "^Mia: The third line\.$"
grep -q "The first line" "$out" && fail "the script played from its start"

[ "$(call pause)" = "ok" ] || fail "pause"
waitfor "^Time scale: 0$"
[ "$(call resume)" = "ok" ] || fail "resume"
waitfor "^Time scale: 1$"

# A JSON object on one line.
state=$(call state) || fail "state: $state"
[[ "$state" == "{"*"}" && "$state" != *$'\n'* ]] || fail "state printed no JSON object: $state"
applied=$(call state --applied) || fail "state --applied: $applied"
[[ "$applied" == "{"*"}" ]] || fail "state --applied printed no JSON object: $applied"

name=$("$author" --port "$announcer" find) || fail "find: $name"
[ "$name" = "$(hostname)" ] || fail "find printed '$name', not the host name"

# A drama pack in the authoring folder: its manifest's chapter plays from the command.
mkdir -p "$work/data/authoring"
python3 - "$work/data/authoring/tool.zip" <<'PACK'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("manifest.xml", """<?xml version="1.0" encoding="utf-8"?>
<manifest name="Tool" package="net.sorvane.tool" version="1">
  <engine version="1"/>
  <episodes><episode id="1"><chapters>
    <chapter id="1" path="scripts/c1.txt">
      <assets><asset hash="tscript1" path="scripts/c1.txt"/></assets>
    </chapter>
  </chapters></episode></episodes>
</manifest>""")
    z.writestr("scripts/c1.txt", "(Mia)Packed one.\n(Mia)Packed two.\n(Mia)Packed three.\n")
PACK
[ "$(call pack tool.zip --command 2)" = "ok" ] || fail "pack"
waitfor "^Mia: Packed two\.$"
grep -q "Packed one" "$out" && fail "the pack's chapter played from its start"
# A name outside the authoring folder is refused and loads nothing.
refusedPack=$(call pack ../authoring-token 2>&1)
[ $? -eq 1 ] && grep -q "invalid path" <<<"$refusedPack" || fail "a pack outside the folder: $refusedPack"

[ "$(call stop)" = "ok" ] || fail "stop"

kill -s TERM "$pid"
wait "$pid"
code=$?
pid=""
[ "$code" -eq 0 ] || fail "the program ended with status $code after SIGTERM"
grep -q "authoring link stopped" "$out" || fail "the link was not stopped"
grep -q "announcer stopped" "$out" || fail "the announcer was not stopped"
echo "authoring link: ok"
