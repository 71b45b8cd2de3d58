#!/usr/bin/env bash
# play_chapter.sh PROGRAM TARGET LINE...: plays the chapter headless in auto mode and passes
# when its printed lines hold each LINE, in the order given. TARGET is FOLDER/CHAPTER for
# --play; with STANDIN_BUILD set to a build folder it is PACKAGE/CHAPTER for --play-store,
# downloaded from the stand-in server that scripts/standin.sh starts over that build's packs;
# TARGET "server" with STANDIN_BUILD starts the program's own chapter through that server.
# PLAY_ARGS, when set, adds its words to the program's options (such as --exit-after-frames N);
# PLAY_SECONDS, when set, is how long the play may run (60 s otherwise, 90 s with the stand-in);
# PLAY_ABSENT, when set, is an extended regular expression no printed line may match.
program=$1
target=$2
shift 2
# An empty cache and a data folder of its own beside the other programs that run at the same
# time (with the store, every pack is then downloaded).
folders=$(mktemp -d)
trap 'rm -rf "$folders"' EXIT
read -r -a extra <<<"${PLAY_ARGS:-}"
if [ -n "${STANDIN_BUILD:-}" ]; then
  here=$(cd "$(dirname "$0")" && pwd)
  play=(--play-store "$target")
  [ "$target" = server ] && play=()
  out=$(timeout "${PLAY_SECONDS:-90}" bash "$here/../../../scripts/standin.sh" "$STANDIN_BUILD" -- \
        "$program" --headless --cache-dir "$folders/cache" --data-dir "$folders/data" \
        "${play[@]}" --auto --log-level warning "${extra[@]}" 2>&1)
else
  out=$(timeout "${PLAY_SECONDS:-60}" "$program" --headless --cache-dir "$folders/cache" --data-dir "$folders/data" \
        --play "$target" --auto --log-level warning "${extra[@]}" 2>"$folders/stderr")
fi
status=$?
# The lines are read from the standard output; the log goes with a failure's report.
log=""
[ -f "$folders/stderr" ] && log=$(printf -- '--- log ---\n%s' "$(cat "$folders/stderr")")
if [ "$status" -ge 124 ]; then
  printf 'exit status %s: the chapter did not finish\n%s\n%s\n' "$status" "$out" "$log"
  exit 1
fi
rest=$out
for line in "$@"; do
  case $rest in
    *"$line"*) rest=${rest#*"$line"} ;;
    *) printf "'%s' is missing or out of order in\n%s\n%s\n" "$line" "$out" "$log"; exit 1 ;;
  esac
done
if [ -n "${PLAY_ABSENT:-}" ] && absent=$(grep -E -m1 -- "$PLAY_ABSENT" <<<"$out"); then
  printf "'%s' was printed, matching '%s', in\n%s\n%s\n" "$absent" "$PLAY_ABSENT" "$out" "$log"
  exit 1
fi
