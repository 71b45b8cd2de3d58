#!/usr/bin/env bash
# expect_failure.sh MESSAGE PROGRAM ARGS...: passes when PROGRAM ARGS exits non-zero (and not
# by a signal) with output matching the extended regular expression MESSAGE.
message=$1
shift
out=$(timeout 50 "$@" 2>&1)
status=$?
if [ "$status" -eq 0 ] || [ "$status" -ge 124 ]; then
  printf 'exit status %s, expected a failure\n%s\n' "$status" "$out"
  exit 1
fi
if ! grep -qE -- "$message" <<<"$out"; then
  printf "the output does not match '%s'\n%s\n" "$message" "$out"
  exit 1
fi
