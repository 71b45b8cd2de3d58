#!/usr/bin/env bash
# images_road.sh PROGRAM BUILD LINE...: the image download test's road headless against the
# stand-in server that scripts/standin.sh starts over BUILD's content packs (its bundles under
# /store/bundles/); passes when the road ends and its printed lines hold each LINE in order.
program=$1
build=$2
shift 2
folders=$(mktemp -d)
trap 'rm -rf "$folders"' EXIT
here=$(cd "$(dirname "$0")" && pwd)
out=$(timeout 120 bash "$here/../../../scripts/standin.sh" "$build" -- "$program" --headless --test-images \
      --test-images-road "" --cache-dir "$folders/cache" --data-dir "$folders/data" --exit-after-frames 3000 \
      --log-level warning 2>&1)
status=$?
if [ "$status" -ne 0 ]; then
  printf 'exit status %s: the road did not end\n%s\n' "$status" "$out"
  exit 1
fi
rest=$out
for line in "$@"; do
  case $rest in
    *"$line"*) rest=${rest#*"$line"} ;;
    *) printf 'missing (in this order): %s\n--- output ---\n%s\n' "$line" "$out"; exit 1 ;;
  esac
done
