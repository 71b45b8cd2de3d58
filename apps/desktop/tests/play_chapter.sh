#!/usr/bin/env bash
# play_chapter.sh PROGRAM FOLDER/CHAPTER LINE...: plays the chapter headless in auto mode and
# passes when its printed lines hold each LINE, in the order given.
program=$1
target=$2
shift 2
out=$(timeout 60 "$program" --headless --play "$target" --auto --log-level warning 2>/dev/null)
status=$?
if [ "$status" -ge 124 ]; then
  printf 'exit status %s: the chapter did not finish\n%s\n' "$status" "$out"
  exit 1
fi
rest=$out
for line in "$@"; do
  case $rest in
    *"$line"*) rest=${rest#*"$line"} ;;
    *) printf "'%s' is missing or out of order in\n%s\n" "$line" "$out"; exit 1 ;;
  esac
done
