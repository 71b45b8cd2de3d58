#!/usr/bin/env bash
# Checks that the release build carries none of the developer operations: configures the
# release build with SORVANE_DEVELOPER off, builds the game program, and looks through the
# symbols of the game library and of the program (nm -C) for the developer calls and their
# records. Exits 1 naming what it found, or when a file holds no symbols to look through.
# Usage: check_release_symbols.sh [--no-build] [BUILD_DIR]   (default build/release; with
# --no-build only the files already built there are looked through)
set -euo pipefail
cd "$(dirname "$0")/.."

build=1
if [ "${1:-}" = "--no-build" ]; then
  build=0
  shift
fi
dir=${1:-build/release}
jobs=${JOBS:-$(nproc)}

if [ "$build" -eq 1 ]; then
  generator=$(command -v ninja >/dev/null 2>&1 && echo Ninja || echo "Unix Makefiles")
  cmake -S . -B "$dir" -G "$generator" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DSORVANE_DEVELOPER=OFF >/dev/null
  cmake --build "$dir" -j "$jobs" --target sorvane
fi

# The developer calls of the API client and their request and answer records, and the debug
# manager's actions with the debug menu's buttons that run them.
pattern='RequestDebug|RequestClearQuestionnaire|Debug(AssetGrant|ChapterJump|EndingOpen|TrueEndingOpen)Request|ClearQuestionnaireRequest|DebugPackageListResponse'
actions='AddRubies|AddTickets|AddPoint|InitUser|InitAsset|OpenEnding|OpenOnlyTrueEndingAndPrepareToJumpTitle|PurchaseChapterUnlock|RestoreChapterUnlock|ResetPurchase|DeleteCache'
pattern+="|DebugManager::($actions|AskAmount|DeleteLocalData)|DebugMenuModal::($actions|Run)"
# A symbol every build of the game has: without it the file was stripped or is not the game's.
present='game::ApiManager::RequestUserStatus'

files=()
for f in "$dir"/libsorvane_game.a "$dir"/libsorvane_game.so "$dir"/apps/desktop/sorvane; do
  [ -e "$f" ] && files+=("$f")
done
if [ ${#files[@]} -eq 0 ]; then
  echo "check_release_symbols: no game library or program in $dir" >&2
  exit 1
fi

status=0
for f in "${files[@]}"; do
  symbols=$(nm -C "$f" 2>/dev/null || true)
  if ! grep -qF "$present" <<<"$symbols"; then
    echo "check_release_symbols: $f has no symbols to look through (no $present)" >&2
    status=1
    continue
  fi
  found=$(grep -E "$pattern" <<<"$symbols" | sed 's/^[0-9a-f]* *//' | sort -u || true)
  if [ -n "$found" ]; then
    echo "check_release_symbols: $f carries developer operations:" >&2
    head -n 20 <<<"$found" >&2
    status=1
  else
    echo "check_release_symbols: $f: no developer operations"
  fi
done
exit "$status"
