#!/usr/bin/env bash
# End-to-end smoke of the desktop app: runs the built `sorvane` in a window under Xvfb
# (Mesa llvmpipe) and checks what it leaves behind. Usage: e2e/smoke.sh [build folder]
# (default build/test). Screenshots and logs stay in <build>/out/e2e/. Ends with
# "e2e: N passed, M failed" and exits non-zero on any failure.
set -uo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-build/test}"
[[ "$BUILD" = /* ]] || BUILD="$ROOT/$BUILD"
APP="$BUILD/apps/desktop/sorvane"
OUT="$BUILD/out/e2e"
mkdir -p "$OUT"
export SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$ROOT/cmake/lsan.supp}"

passed=0
failed=0
pass() { echo "e2e: PASS $1"; passed=$((passed + 1)); }
fail() { echo "e2e: FAIL $1"; [[ -n "${2:-}" && -f "$2" ]] && tail -n 40 "$2"; failed=$((failed + 1)); }

if [[ ! -x "$APP" ]]; then
    echo "e2e: $APP is not built"
    echo "e2e: 0 passed, 1 failed"
    exit 1
fi
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "e2e: xvfb-run is missing (scripts/setup.sh installs xvfb)"
    echo "e2e: 0 passed, 1 failed"
    exit 1
fi

# Big-endian 32-bit number at a byte offset of a file.
be32() { od -An -tu1 -j "$2" -N4 "$1" | awk '{ print ($1 * 16777216) + ($2 * 65536) + ($3 * 256) + $4 }'; }

# 1. The built-in test stage in a 540x960 window, screenshot after frame 8.
shot="$OUT/smoke-stage.png"
log="$OUT/smoke-stage.log"
rm -f "$shot"
if timeout 300 xvfb-run -a -s "-screen 0 1080x1920x24" "$APP" --test-stage --window 540x960 \
       --exit-after-frames 8 --screenshot "$shot" >"$log" 2>&1; then
    if [[ -s "$shot" && "$(od -An -c -j1 -N3 "$shot" | tr -d ' ')" == "PNG" &&
          "$(be32 "$shot" 16)" == 540 && "$(be32 "$shot" 20)" == 960 ]]; then
        pass "test stage screenshot $shot (540 x 960)"
    else
        fail "test stage screenshot $shot is missing or not a 540 x 960 PNG" "$log"
    fi
    if grep -qE "OpenGL error|does not compile|does not link" "$log"; then
        fail "GL errors while drawing the test stage" "$log"
    else
        pass "no GL errors in the test stage"
    fi
else
    fail "sorvane --test-stage under xvfb-run exited with an error" "$log"
fi

# 2. The same stage headless: the null renderer, no display.
log="$OUT/smoke-headless.log"
if timeout 300 "$APP" --headless --test-stage --exit-after-frames 30 >"$log" 2>&1; then
    pass "headless test stage, 30 frames"
else
    fail "sorvane --headless exited with an error" "$log"
fi

echo "e2e: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
