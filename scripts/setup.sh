#!/usr/bin/env bash
# Installs the Debian packages the build needs. Idempotent: when nothing is missing it
# exits at once, without touching apt. Usage: setup.sh [--fuzz]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

wanted=$(grep -v '^\s*#' "$here/packages.txt" | grep -v '^\s*$')
if [ "${1:-}" = "--fuzz" ]; then
  wanted="$wanted
clang
libclang-rt-14-dev"
fi

missing=()
for p in $wanted; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

echo "setup: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "setup: missing packages and no sudo. Run as root:" >&2
  echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi

"${as_root[@]}" apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"

for p in "${missing[@]}"; do
  printf '  %s %s\n' "$p" "$(dpkg-query -W -f='${Version}' "$p" 2>/dev/null || echo '?')"
done
