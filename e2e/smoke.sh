#!/usr/bin/env bash
# End-to-end smoke of the desktop app: runs the built `sorvane` in a window under Xvfb
# (Mesa llvmpipe) and checks what it leaves behind. Usage: e2e/smoke.sh [build folder]
# (default build/test). Screenshots and logs stay in <build>/out/e2e/. Ends with
# "e2e: N passed, M failed" and exits non-zero on any failure; window runs skip, with a
# message, only when Xvfb itself cannot start.
set -uo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-build/test}"
[[ "$BUILD" = /* ]] || BUILD="$ROOT/$BUILD"
APP="$BUILD/apps/desktop/sorvane"
PIXEL="$BUILD/apps/desktop/sorvane-pixel"
OUT="$BUILD/out/e2e"
mkdir -p "$OUT"
export SDL_AUDIODRIVER=dummy
# Mesa's software renderer draws on the calling thread: with its worker threads the leak
# checker's exit scan crashes now and then under load.
export LP_NUM_THREADS=0
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$ROOT/cmake/lsan.supp}"

passed=0
failed=0
skipped=0
pass() { echo "e2e: PASS $1"; passed=$((passed + 1)); }
fail() { echo "e2e: FAIL $1"; [[ -n "${2:-}" && -f "$2" ]] && tail -n 40 "$2"; failed=$((failed + 1)); }
# True (and says so) when the run's log shows that Xvfb itself could not start.
no_x_server() {
    if grep -qE "Xvfb failed to start|xvfb-run: error" "$1"; then
        echo "e2e: SKIP $2: no X server could start under xvfb-run (see $1)"
        skipped=$((skipped + 1))
        return 0
    fi
    return 1
}

if [[ ! -x "$APP" || ! -x "$PIXEL" ]]; then
    echo "e2e: $APP or $PIXEL is not built"
    echo "e2e: 0 passed, 1 failed"
    exit 1
fi
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "e2e: xvfb-run is missing (scripts/setup.sh installs xvfb)"
    echo "e2e: 0 passed, 1 failed"
    exit 1
fi

# "size W H" of the image $1, empty when it is missing or does not decode.
size_of() { "$PIXEL" "$1" 2>/dev/null | head -n1; }

# Runs the program in the window under Xvfb with the arguments ($4 ...), its output in $1 and its
# errors in $2, until it prints the line $3 (or ends); half a second later it gets SIGTERM, as a
# player quitting there would (auto mode waits 3 s at a line, so the chapter still waits at it).
# The program's own process id (xvfb-run's child) is written to $folders/app.pid for the signal.
quit_at_line() {
    local out="$1" err="$2" line="$3"
    shift 3
    timeout 300 xvfb-run -a -s "-screen 0 1080x1920x24" bash -c 'echo $$ >"$0"; exec "$@"' "$folders/app.pid" \
        "$APP" "$@" >"$out" 2>"$err" &
    local run_pid=$!
    for _ in $(seq 1 2400); do
        grep -qxF "$line" "$out" && break
        kill -0 "$run_pid" 2>/dev/null || break
        sleep 0.1
    done
    sleep 0.5
    [[ -s "$folders/app.pid" ]] && kill -TERM "$(cat "$folders/app.pid")" 2>/dev/null
    wait "$run_pid"
}

# "R G B" of the screenshot $1 at the point $2 ("X,Y", pixels from the top-left).
pixel() { "$PIXEL" "$1" "$2" | awk -v p="$2" '$1 == p { print $2, $3, $4 }'; }
# True when the colour $1 ("R G B") is within $3 of $2 on every channel.
near() {
    local a=($1) b=($2) i d
    [[ ${#a[@]} -eq 3 ]] || return 1
    for i in 0 1 2; do
        d=$((a[i] - b[i]))
        ((d < 0)) && d=$((-d))
        ((d <= $3)) || return 1
    done
}
# Checks the colour at a point of a screenshot: near <name> <png> <X,Y> <"R G B"> <tolerance>.
expect_pixel() {
    local got
    got="$(pixel "$2" "$3")"
    if near "$got" "$4" "$5"; then
        pass "$1 at $3 is ($got)"
    else
        fail "$1 at $3 is (${got:-nothing}), expected about ($4)"
    fi
}
# Checks that some point of a screenshot's column, from top to bottom in steps of 10, has about
# the colour: expect_in_column <name> <png> <X> <top> <bottom> <"R G B"> <tolerance>. For a
# bubble whose place depends on how many lines came before it.
expect_in_column() {
    local points=() y line
    for ((y = $4; y <= $5; y += 10)); do points+=("$3,$y"); done
    while read -r line; do
        local at="${line%% *}" rgb
        rgb="$(awk '{ print $2, $3, $4 }' <<<"$line")"
        if [[ "$at" == *,* ]] && near "$rgb" "$6" "$7"; then
            pass "$1 at $at is ($rgb)"
            return
        fi
    done < <("$PIXEL" "$2" "${points[@]}" 2>/dev/null)
    fail "$1: no point of column $3 from $4 to $5 is about ($6)"
}

# True when the screenshot $1 is not blank: a grid of 45 points over it shows more than one colour.
not_blank() {
    local points=() x y
    for ((x = 50; x <= 490; x += 110)); do
        for ((y = 60; y <= 900; y += 105)); do points+=("$x,$y"); done
    done
    "$PIXEL" "$1" "${points[@]}" 2>/dev/null | awk '$1 ~ /,/ { seen[$2 " " $3 " " $4] = 1 }
        END { n = 0; for (c in seen) n++; exit !(n > 1) }'
}

# Fails the check named $1 when a log ($2 ...) reports a GL or program error.
fail_on_errors() {
    local what="$1"
    shift
    if grep -qE "OpenGL error|does not compile|does not link|^[0-9:.]+ error " "$@"; then
        fail "$what" "${@: -1}"
    fi
}
# True when the box X0..X1, Y0..Y1 (steps of 2) of the screenshot $1 holds a dark pixel (text ink):
# ink_in <png> <x0> <x1> <y0> <y1>.
ink_in() {
    local points=() x y
    for ((y = $4; y <= $5; y += 2)); do for ((x = $2; x <= $3; x += 2)); do points+=("$x,$y"); done; done
    "$PIXEL" "$1" "${points[@]}" 2>/dev/null |
        awk '$1 ~ /,/ && $2 + $3 + $4 < 300 { found = 1 } END { exit !found }'
}
# True when the box (as for ink_in, from $3 on) has the same colours in the screenshots $1 and $2.
same_pixels() {
    local points=() x y
    for ((y = $5; y <= $6; y += 2)); do for ((x = $3; x <= $4; x += 2)); do points+=("$x,$y"); done; done
    [[ "$("$PIXEL" "$1" "${points[@]}" 2>/dev/null | grep ,)" == "$("$PIXEL" "$2" "${points[@]}" 2>/dev/null | grep ,)" ]]
}
# True when the row Y ($2) of the screenshot $1 holds a red pixel (the notice's text).
red_in_row() {
    local points=() x
    for ((x = 100; x <= 440; x += 2)); do points+=("$x,$2"); done
    "$PIXEL" "$1" "${points[@]}" 2>/dev/null |
        awk '$1 ~ /,/ && $2 > 180 && $3 < 140 && $4 < 140 { found = 1 } END { exit !found }'
}

# 1. The built-in test stage in a 540x960 window, screenshot after frame 8: the fitted backdrop
# (a framed 64 x 96 picture covering the view from its left edge, 10 pixels a texel: frame on
# the left, top and bottom, its right frame cut off), the sprites, and the outlined text (white
# glyphs, an outline of 8 copies 3 pixels round them, only in the band y 700..800).
shot="$OUT/smoke-stage.png"
log="$OUT/smoke-stage.log"
rm -f "$shot"
# Pixels of the box X0..X1, Y0..Y1 (steps of 2) of the screenshot $1 within $7 of the colour $6
# ("R G B"): count_near <png> <x0> <x1> <y0> <y1> <"R G B"> <tolerance>.
count_near() {
    local points=() x y
    for ((y = $4; y <= $5; y += 2)); do for ((x = $2; x <= $3; x += 2)); do points+=("$x,$y"); done; done
    local want=($6)
    "$PIXEL" "$1" "${points[@]}" 2>/dev/null | awk -v r="${want[0]}" -v g="${want[1]}" -v b="${want[2]}" -v t="$7" '
        function abs(v) { return v < 0 ? -v : v }
        $1 ~ /,/ && abs($2 - r) <= t && abs($3 - g) <= t && abs($4 - b) <= t { n++ } END { print n + 0 }'
}
if LIBGL_ALWAYS_SOFTWARE=1 timeout 300 xvfb-run -a -s "-screen 0 1080x1920x24" "$APP" --test-stage --window 540x960 \
       --exit-after-frames 8 --screenshot "$shot" >"$log" 2>&1; then
    if [[ "$(size_of "$shot")" == "size 540 960" ]]; then
        pass "test stage screenshot $shot (540 x 960)"
        expect_pixel "the test stage's red sprite" "$shot" "150,330" "220 30 30" 16
        expect_pixel "the fitted backdrop's left frame" "$shot" "10,480" "230 170 40" 8
        expect_pixel "the fitted backdrop's top frame" "$shot" "270,10" "230 170 40" 8
        expect_pixel "the fitted backdrop's bottom frame" "$shot" "270,949" "230 170 40" 8
        expect_pixel "the fitted backdrop at its cut-off right edge" "$shot" "529,480" "20 26 77" 3
        expect_pixel "the fitted backdrop inside its frame" "$shot" "270,860" "20 26 77" 3
        white="$(count_near "$shot" 30 510 700 800 "255 255 255" 30)"
        outline="$(count_near "$shot" 30 510 700 800 "240 40 200" 40)"
        stray="$(( $(count_near "$shot" 30 510 640 698 "240 40 200" 40) + $(count_near "$shot" 30 510 802 860 "240 40 200" 40) ))"
        if ((white > 80 && outline > 80 && stray == 0)); then
            pass "the outlined text: $white white and $outline outline points in y 700..800, none outside"
        else
            fail "the outlined text: $white white and $outline outline points in y 700..800, $stray outside" "$log"
        fi
    else
        fail "test stage screenshot $shot is missing or not a 540 x 960 PNG" "$log"
    fi
    if grep -qE "OpenGL error|does not compile|does not link" "$log"; then
        fail "GL errors while drawing the test stage" "$log"
    else
        pass "no GL errors in the test stage"
    fi
elif ! no_x_server "$log" "test stage"; then
    fail "sorvane --test-stage under xvfb-run exited with an error" "$log"
fi

# 1b. The test stage's skinned bar (apps/desktop/TestStageModel.h: band x 170..370, y 410..590) in the
# window: screenshots of frame 10 (the IK target at its highest) and frame 30 (at its lowest). The
# bar's amber is at the tip's probe of each frame and not at the other one, its fixed first third
# is amber in both, and the band differs between the two (the bar bent on the GPU by
# "Custom/MMDSkin" from the bones its model posed).
up="$OUT/smoke-model-up.png"
down="$OUT/smoke-model-down.png"
log="$OUT/smoke-model.log"
rm -f "$up" "$down"
MODEL_AMBER="240 170 40"
if LIBGL_ALWAYS_SOFTWARE=1 timeout 300 xvfb-run -a -s "-screen 0 1080x1920x24" "$APP" --test-stage --window 540x960 \
       --screenshot-at "$up@10" --screenshot-at "$down@30" --exit-after-frames 32 >"$log" 2>&1; then
    if [[ "$(size_of "$up")" == "size 540 960" && "$(size_of "$down")" == "size 540 960" ]]; then
        pass "skinned model screenshots $up and $down (540 x 960)"
        expect_pixel "the skinned bar's tip raised" "$up" "320,440" "$MODEL_AMBER" 12
        expect_pixel "the skinned bar's tip lowered" "$down" "320,560" "$MODEL_AMBER" 12
        expect_pixel "the skinned bar's fixed end (raised)" "$up" "205,500" "$MODEL_AMBER" 12
        expect_pixel "the skinned bar's fixed end (lowered)" "$down" "205,500" "$MODEL_AMBER" 12
        for probe in "$up 320,560" "$down 320,440"; do
            read -r model_shot model_at <<<"$probe"
            if near "$(pixel "$model_shot" "$model_at")" "$MODEL_AMBER" 40; then
                fail "the skinned bar is at $model_at in $model_shot, where its pose does not put it"
            else
                pass "the skinned bar leaves $model_at in $model_shot ($(pixel "$model_shot" "$model_at"))"
            fi
        done
        if same_pixels "$up" "$down" 170 370 410 590; then
            fail "the skinned model's band is the same at frames 10 and 30: the bar did not bend"
        else
            pass "the skinned model bent between frames 10 and 30"
        fi
    else
        fail "skinned model screenshots $up or $down are missing or not 540 x 960" "$log"
    fi
    fail_on_errors "GL or program errors while drawing the skinned model" "$log"
elif ! no_x_server "$log" "skinned model"; then
    fail "sorvane --test-stage for the skinned model under xvfb-run exited with an error" "$log"
fi

# 2. The built-in test panel (apps/desktop/TestPanel.h has its layout and colours) in a
# 540x960 window: first untouched, then with a click on the button (window point 270,220)
# and a drag up the list, both pushed as SDL mouse events so they take the real mouse's
# way through the window's event pump, Input and the event system.
BUTTON=270,220
BUTTON_PROBE=130,180
ROW_PROBE=120,440
for run in untouched input; do
    shot="$OUT/smoke-ui-$run.png"
    log="$OUT/smoke-ui-$run.log"
    rm -f "$shot"
    input=()
    [[ $run == input ]] && input=(--click "$BUTTON@5" --drag 270,800:270,500@10)
    if timeout 300 xvfb-run -a -s "-screen 0 1080x1920x24" "$APP" --test-ui --window 540x960 "${input[@]}" \
           --exit-after-frames 30 --screenshot "$shot" >"$log" 2>&1; then
        if [[ "$(size_of "$shot")" != "size 540 960" ]]; then
            fail "test panel screenshot $shot is missing or not 540 x 960" "$log"
            continue
        fi
        if [[ $run == untouched ]]; then
            expect_pixel "untouched button, blue" "$shot" "$BUTTON_PROBE" "40 90 210" 16
            expect_pixel "untouched list, row 1 on top" "$shot" "$ROW_PROBE" "200 60 60" 16
            if grep -q "Test panel: button clicked" "$log"; then
                fail "the untouched test panel logged a click" "$log"
            fi
        else
            expect_pixel "clicked button, green" "$shot" "$BUTTON_PROBE" "40 180 70" 16
            # The drag moves the list 270 of its 300 pixels (the first step starts the
            # drag), which brings row 4 under the probe.
            expect_pixel "dragged list, row 4 on top" "$shot" "$ROW_PROBE" "160 70 200" 16
            if grep -q "Test panel: button clicked (1)" "$log" && ! grep -q "button clicked (2)" "$log"; then
                pass "the click logged \"Test panel: button clicked (1)\" once"
            else
                fail "the injected click did not log one \"Test panel: button clicked (1)\"" "$log"
            fi
            if grep -qE "Test panel: list scrolled to 2[0-9][0-9] " "$log"; then
                pass "the drag logged the list's new position: $(grep -oE "list scrolled to .*" "$log" | head -n1)"
            else
                fail "the injected drag did not log the list scrolled by about 270" "$log"
            fi
        fi
    elif ! no_x_server "$log" "test panel ($run)"; then
        fail "sorvane --test-ui ($run) under xvfb-run exited with an error" "$log"
    fi
done

# 2b. A click in the very first frame, while the new window is still being shown and the
# window system reports the pointer entering it.
log="$OUT/smoke-ui-first-frame.log"
if timeout 300 xvfb-run -a -s "-screen 0 1080x1920x24" "$APP" --test-ui --window 540x960 --click "$BUTTON@1" \
       --exit-after-frames 10 >"$log" 2>&1; then
    if grep -q "Test panel: button clicked (1)" "$log"; then
        pass "a click injected in the window's first frame is taken"
    else
        fail "the click injected in the window's first frame was lost" "$log"
    fi
elif ! no_x_server "$log" "test panel (first frame)"; then
    fail "sorvane --test-ui (first-frame click) under xvfb-run exited with an error" "$log"
fi

# 2c. The UI manager's test scene (apps/desktop/TestWindows.h has its probe points and colours):
# the character page with the main header and footer, a tap on the page opens the heart-prize
# modal over it, a tap on its close button brings the page back.
WIN_HEADER=40,30
WIN_FOOTER=40,930
WIN_PAGE=60,300
WIN_FRAME=120,370
BAR="48 54 74"
PAGE="36 48 68"
log="$OUT/smoke-windows.log"
page="$OUT/smoke-windows-page.png"
modal="$OUT/smoke-windows-modal.png"
back="$OUT/smoke-windows-back.png"
rm -f "$page" "$modal" "$back"
if timeout 300 xvfb-run -a -s "-screen 0 1080x1920x24" "$APP" --test-windows --window 540x960 \
       --click 270,750@10 --click 270,555@50 --exit-after-frames 90 --screenshot-at "$page@8" \
       --screenshot-at "$modal@45" --screenshot-at "$back@85" >"$log" 2>&1; then
    for shot in "$page" "$back"; do
        what="$(basename "$shot" .png)"
        expect_pixel "$what: header" "$shot" "$WIN_HEADER" "$BAR" 12
        expect_pixel "$what: footer" "$shot" "$WIN_FOOTER" "$BAR" 12
        expect_pixel "$what: page" "$shot" "$WIN_PAGE" "$PAGE" 12
    done
    expect_pixel "modal frame over the page" "$modal" "$WIN_FRAME" "242 242 242" 16
    dimmed=($(pixel "$modal" "$WIN_PAGE"))
    if [[ ${#dimmed[@]} -eq 3 ]] && ((dimmed[0] + dimmed[1] + dimmed[2] < 36 + 48 + 68 - 40)); then
        pass "the page is dimmed under the modal (${dimmed[*]})"
    else
        fail "the page is not dimmed under the modal (${dimmed[*]:-nothing})"
    fi
    if grep -q "the heart prize modal shown over the window" "$log" &&
           grep -q "the heart prize modal closed" "$log"; then
        pass "the injected taps opened and closed the modal"
    else
        fail "the injected taps did not open and close the modal" "$log"
    fi
    fail_on_errors "errors in the UI manager's test scene" "$log"
elif ! no_x_server "$log" "test windows"; then
    fail "sorvane --test-windows under xvfb-run exited with an error" "$log"
fi

# The demo stage (apps/desktop/TestCanvas.h has the probe points and Mia's region): the room
# on the background camera, Mia idling on the character camera, the lamp on the foreground
# camera, in the screenshot of frame 19 and the last one (frame 50): 31 frames apart, never a whole
# number of idle loops (2 s) even at the longest frame time (1/3 s).
STAGE_BACKGROUND=100,330
STAGE_CHARA=250,420
STAGE_FORE=426,210
MIA_REGION=(200 220 140 140)  # x y width height
# Points every 7 pixels across Mia's region.
mia_points() {
    local x y
    for ((y = MIA_REGION[1]; y < MIA_REGION[1] + MIA_REGION[3]; y += 7)); do
        for ((x = MIA_REGION[0]; x < MIA_REGION[0] + MIA_REGION[2]; x += 7)); do printf '%d,%d ' "$x" "$y"; done
    done
}
# check_stage <what> <first png> <last png>
check_stage() {
    local what="$1" first="$2" last="$3" shot
    for shot in "$first" "$last"; do
        if [[ "$(size_of "$shot")" != "size 540 960" ]]; then
            fail "$what screenshot $shot is missing or not 540 x 960"
            return
        fi
    done
    # Room wall texel row 5 of bg_room.png: (40 + 60 t, 50 + 40 t, 110 - 30 t) at t = 0.5.
    expect_pixel "$what background layer, the room's wall (background camera)" "$last" "$STAGE_BACKGROUND" "70 70 95" 16
    expect_pixel "$what character layer, Mia's blue shirt (character camera)" "$last" "$STAGE_CHARA" "70 140 220" 16
    # The lamp's warm glow (255, 230, 128) over the wall at an alpha that breathes between
    # 0.48 and 0.8: from about (156, 147, 111) to (218, 198, 121), so (188, 172, 116) give or
    # take 40 (32 left the dimmest frames on the edge).
    expect_pixel "$what foreground layer, the lamp's glow (foreground camera)" "$last" "$STAGE_FORE" "188 172 116" 40
    local still_a still_b
    still_a="$(pixel "$first" "$STAGE_BACKGROUND")"
    still_b="$(pixel "$last" "$STAGE_BACKGROUND")"
    if [[ -n "$still_a" && "$still_a" == "$still_b" ]]; then
        pass "$what background stays still between frames 19 and 50 ($still_a)"
    else
        fail "$what background probe changed between frames 19 and 50: ($still_a) then ($still_b)"
    fi
    local points changed total
    points=($(mia_points))
    total=${#points[@]}
    changed=$(diff <("$PIXEL" "$first" "${points[@]}") <("$PIXEL" "$last" "${points[@]}") | grep -c '^<')
    if ((changed >= 3)); then
        pass "$what Mia's armature moved: $changed of $total points in her region changed"
    else
        fail "$what Mia's armature did not move: $changed of $total points in her region changed"
    fi
}

# 2c. The built-in test canvas: the demo stage read from the source tree's demo folder.
first="$OUT/smoke-canvas-19.png"
shot="$OUT/smoke-canvas.png"
log="$OUT/smoke-canvas.log"
rm -f "$first" "$shot"
if timeout 300 xvfb-run -a -s "-screen 0 1080x1920x24" "$APP" --test-canvas --window 540x960 \
       --exit-after-frames 50 --screenshot-at "$first@19" --screenshot "$shot" >"$log" 2>&1; then
    check_stage "stage:" "$first" "$shot"
    if grep -q "Test canvas built: canvas/stage.xml, 3 layers" "$log"; then
        pass "the demo stage was built on the loaded game scene"
    else
        fail "the demo stage was not built" "$log"
    fi
    fail_on_errors "errors while drawing the demo stage" "$log"
elif ! no_x_server "$log" "test canvas"; then
    fail "sorvane --test-canvas under xvfb-run exited with an error" "$log"
fi

# 2d. The same stage from the build's packed demo drama, through the drama asset provider.
# The drama is installed into a cache folder of its own under out/.
pack="$BUILD/content-packs/net.sorvane.demo"
first="$OUT/smoke-canvas-pack-19.png"
shot="$OUT/smoke-canvas-pack.png"
log="$OUT/smoke-canvas-pack.log"
rm -f "$first" "$shot"
if [[ ! -f "$pack/manifest.xml" ]]; then
    fail "the packed demo drama $pack is not built (the content_packs target)"
elif timeout 300 xvfb-run -a -s "-screen 0 1080x1920x24" "$APP" --test-canvas-pack "$pack" --window 540x960 \
         --cache-dir "$OUT/cache" --exit-after-frames 50 --screenshot-at "$first@19" --screenshot "$shot" \
         >"$log" 2>&1; then
    check_stage "packed stage:" "$first" "$shot"
    if grep -q "Test canvas built from net.sorvane.demo: canvas/stage.xml, 3 layers" "$log"; then
        pass "the demo stage was built from the packed drama"
    else
        fail "the demo stage was not built from the packed drama" "$log"
    fi
    fail_on_errors "errors while drawing the packed demo stage" "$log"
elif ! no_x_server "$log" "demo canvas"; then
    fail "sorvane --test-canvas-pack under xvfb-run exited with an error" "$log"
fi

# 2e. The demo chapter played in a window with injected clicks: a screenshot at its first line
# (the room by day, Mia in the middle, the text box) and at its fifth (lamplight, Mia on the left
# with the mirror and the lamp); the room's wall is darker in the second.
first="$OUT/smoke-play-1.png"
shot="$OUT/smoke-play-5.png"
narration="$OUT/smoke-play-4.png"
log="$OUT/smoke-play.log"
rm -f "$first" "$shot" "$narration"
# Folders of its own: a play locks its data folder, and another program may be using the default one.
folders=$(mktemp -d)
# The run ends at --exit-after-frames before the chapter does, which the exit status 1 reports.
timeout 300 xvfb-run -a -s "-screen 0 1080x1920x24" "$APP" --play "$ROOT/content/demo/1" --window 540x960 \
    --data-dir "$folders/data" --cache-dir "$folders/cache" \
    --click 270,600@180 --click 270,600@240 --click 270,600@360 --click 270,600@420 \
    --exit-after-frames 560 --screenshot-at "$first@150" --screenshot-at "$narration@400" \
    --screenshot "$shot" >"$log" 2>&1
status=$?
if ((status <= 1)) && grep -q "Stopped after 560 frames" "$log"; then
    if [[ "$(size_of "$first")" == "size 540 960" && "$(size_of "$shot")" == "size 540 960" ]]; then
        pass "chapter screenshots $first and $shot (540 x 960)"
    else
        fail "chapter screenshots $first or $shot are missing or not 540 x 960" "$log"
    fi
    rest="$(cat "$log")" inorder=1
    for line in "Mia: Welcome to Sorvane." "Mia: This is my room. Come in." \
                "(narration): The reflection waves back a moment too late." \
                "Mia: It gets dark early here. The lamp helps."; do
        if [[ "$rest" == *"$line"* ]]; then rest="${rest#*"$line"}"; else inorder=0; fi
    done
    if ((inorder)); then
        pass "the clicks advanced the chapter through its first five lines"
    else
        fail "the chapter did not show its first five lines in order" "$log"
    fi
    # On the floor beside the dialogue log, which covers the lower middle of the screen.
    FLOOR=12,900
    day=($(pixel "$first" "$FLOOR")) night=($(pixel "$shot" "$FLOOR"))
    if [[ ${#day[@]} -eq 3 && ${#night[@]} -eq 3 ]] && ((night[0] + night[1] < day[0] + day[1] - 40)); then
        pass "the room is in lamplight at the fifth line (${night[*]} after ${day[*]})"
    else
        fail "the room did not darken between the lines (${day[*]:-nothing} then ${night[*]:-nothing})"
    fi
    # The dialogue log: the first line's talk bubble with Mia's name plate, and at the fourth
    # line the dark narration bubble on top of the two dimmed talk bubbles before it.
    expect_pixel "talk bubble: the name plate" "$first" 200,552 "52 80 140" 16
    expect_pixel "talk bubble: the light bubble under its text" "$first" 300,640 "242 238 232" 16
    expect_pixel "narration bubble: the dark bubble" "$narration" 500,560 "31 32 36" 16
    expect_pixel "narration bubble: a dimmed name plate below it" "$narration" 200,790 "98 113 150" 24
    fail_on_errors "errors while playing the chapter" "$log"
elif ! no_x_server "$log" "chapter play"; then
    fail "sorvane --play under xvfb-run exited with an error" "$log"
fi
rm -rf "$folders"

# 3. The same stage headless: the null renderer, no display.
log="$OUT/smoke-headless.log"
if timeout 300 "$APP" --headless --test-stage --exit-after-frames 30 >"$log" 2>&1; then
    pass "headless test stage, 30 frames"
else
    fail "sorvane --headless exited with an error" "$log"
fi

# 4. The test panel headless, clicked through the same command-line input.
log="$OUT/smoke-ui-headless.log"
if timeout 300 "$APP" --headless --test-ui --click "$BUTTON@3" --exit-after-frames 10 >"$log" 2>&1 &&
       grep -q "Test panel: button clicked (1)" "$log"; then
    pass "headless test panel takes the injected click"
else
    fail "headless test panel did not log the injected click" "$log"
fi

# 5. The common dialogs over the UI manager's test scene (apps/desktop/TestModals.h has the
# probe points and colours): the message dialog, a tap on its OK opens the name input dialog,
# a tap on the field and typed text fill it, a tap on its OK sends the name and closes it.
# Then the group-play waiting modal opens over the page in decision mode (30 frames after the
# name, which leaves the input dialog by about frame 80): its gauge, a ring round the counter,
# runs down with the frames (a quarter of its 10 s after 150), and 240 frames after it opened
# the partner-failure notice shows over it for two seconds (at most 120 frames at 60 a second)
# and closes itself.
DLG_FRAME=108,610
DLG_OK=345,580
DLG_OK_PROBE=285,561
DLG_FIELD=270,485
DLG_FIELD_PROBE=360,470
WAIT_FRAME=120,580
WAIT_GAUGE_RIGHT=305,425
WAIT_GAUGE_LEFT=235,425
WAIT_MENU=215,555
NOTICE_BAND=10,410
NOTICE_OVER_FRAME=120,410
log="$OUT/smoke-modals.log"
message="$OUT/smoke-modals-message.png"
typed="$OUT/smoke-modals-typed.png"
closed="$OUT/smoke-modals-closed.png"
waiting="$OUT/smoke-modals-waiting.png"
waited="$OUT/smoke-modals-waited.png"
notice="$OUT/smoke-modals-notice.png"
noticed="$OUT/smoke-modals-notice-closed.png"
rm -f "$message" "$typed" "$closed" "$waiting" "$waited" "$notice" "$noticed"
if timeout 300 xvfb-run -a -s "-screen 0 1080x1920x24" "$APP" --test-modals --window 540x960 \
       --click "$DLG_OK@20" --click "$DLG_FIELD@45" --type "Mia@48" --click "$DLG_OK@60" \
       --exit-after-frames 495 --screenshot-at "$message@15" --screenshot-at "$typed@55" \
       --screenshot-at "$closed@80" --screenshot-at "$waiting@130" --screenshot-at "$waited@300" \
       --screenshot-at "$notice@370" --screenshot-at "$noticed@490" >"$log" 2>&1; then
    expect_pixel "message dialog: frame" "$message" "$DLG_FRAME" "245 242 235" 16
    expect_pixel "message dialog: OK button" "$message" "$DLG_OK_PROBE" "47 111 214" 16
    expect_pixel "input dialog: frame" "$typed" "$DLG_FRAME" "245 242 235" 16
    expect_pixel "input dialog: field" "$typed" "$DLG_FIELD_PROBE" "255 255 255" 12
    ink=0
    for ((x = 128; x < 190; x += 2)); do
        rgb=($(pixel "$typed" "$x,485"))
        if [[ ${#rgb[@]} -eq 3 ]] && ((rgb[0] + rgb[1] + rgb[2] < 450)); then ink=1; break; fi
    done
    if ((ink)); then pass "the typed name shows in the field"; else fail "no typed text in the field"; fi
    expect_pixel "dialogs closed: page" "$closed" "$WIN_PAGE" "$PAGE" 12
    if grep -q "Test modals: OK on the message dialog" "$log" && grep -q "Test modals: entered 'Mia'" "$log"; then
        pass "the injected taps and typed text went through both dialogs"
    else
        fail "the injected taps and typed text did not go through both dialogs" "$log"
    fi
    # The waiting modal: a full ring at first, its left half gone later, the counter's digits
    # inside it, the message beside the dots and the menu button below.
    expect_pixel "waiting modal: frame" "$waiting" "$WAIT_FRAME" "245 242 235" 16
    expect_pixel "waiting modal: the page darkened behind it" "$waiting" "$WIN_PAGE" "18 24 34" 10
    expect_pixel "waiting modal: gauge full on the right" "$waiting" "$WAIT_GAUGE_RIGHT" "47 111 214" 16
    expect_pixel "waiting modal: gauge full on the left" "$waiting" "$WAIT_GAUGE_LEFT" "47 111 214" 16
    expect_pixel "waiting modal: gauge still on the right later" "$waited" "$WAIT_GAUGE_RIGHT" "47 111 214" 16
    expect_pixel "waiting modal: gauge run down on the left later" "$waited" "$WAIT_GAUGE_LEFT" "245 242 235" 16
    expect_pixel "waiting modal: menu button" "$waiting" "$WAIT_MENU" "255 255 255" 12
    for shot in "$waiting" "$waited"; do
        if ink_in "$shot" 258 282 413 437; then
            pass "waiting modal: the counter shows in the ring ($(basename "$shot"))"
        else
            fail "waiting modal: no counter in the ring ($(basename "$shot"))"
        fi
    done
    if ! same_pixels "$waiting" "$waited" 258 282 413 437; then
        pass "waiting modal: the counter changed as the wait ran down"
    else
        fail "waiting modal: the counter did not change between $waiting and $waited"
    fi
    # The notice: its dark band over the backdrop and over the waiting modal's frame, its red
    # text in the middle; gone again after its two seconds, the waiting modal left in place.
    expect_pixel "partner failure notice: band" "$notice" "$NOTICE_BAND" "20 21 32" 12
    expect_pixel "partner failure notice: band over the frame" "$notice" "$NOTICE_OVER_FRAME" "54 53 62" 16
    if red_in_row "$notice" 480; then
        pass "partner failure notice: its text shows"
    else
        fail "partner failure notice: no red text in its band"
    fi
    expect_pixel "partner failure notice closed: the waiting modal again" "$noticed" "$NOTICE_OVER_FRAME" "245 242 235" 16
    if grep -q "Test modals: the waiting modal shown" "$log" && grep -q "Test modals: the partner failure notice shown" "$log" &&
           grep -q "Test modals: the partner failure notice closed" "$log"; then
        pass "the waiting modal and the partner failure notice opened, and the notice closed itself"
    else
        fail "the waiting modal or the partner failure notice did not go as planned" "$log"
    fi
    fail_on_errors "errors in the dialogs' test scene" "$log"
elif ! no_x_server "$log" "test modals"; then
    fail "sorvane --test-modals under xvfb-run exited with an error" "$log"
fi

# 5b. The information page after the dialogs' flow of --test-modals (apps/desktop/TestModals.h has
# the probe points and colours): the same taps through the message and name dialogs, then, once
# the partner-failure notice has closed and a second passed, the information page over the
# window with its footer. A tap on its "More" button cross-fades to its second screen (0.25 s),
# a tap on the footer's button opens the information modal over it. The page opens at most
# about frame 560 (the notice closes by frame 490); the taps come well after.
INFO_MORE=270,440
INFO_SCREEN=40,700
INFO_FOOTER=270,925
INFO_FOOTER_PROBE=170,925
INFO_DIALOG=90,470
INFO_DIALOG_BUTTON=105,390
INFO_TITLE_BOX="150 390 185 215"
log="$OUT/smoke-information.log"
home="$OUT/smoke-information-home.png"
details="$OUT/smoke-information-details.png"
modal="$OUT/smoke-information-modal.png"
rm -f "$home" "$details" "$modal"
if LIBGL_ALWAYS_SOFTWARE=1 timeout 300 xvfb-run -a -s "-screen 0 1080x1920x24" "$APP" --test-modals --window 540x960 \
       --click "$DLG_OK@20" --click "$DLG_FIELD@45" --type "Mia@48" --click "$DLG_OK@60" \
       --click "$INFO_MORE@640" --click "$INFO_FOOTER@700" --exit-after-frames 780 \
       --screenshot-at "$home@630" --screenshot-at "$details@690" --screenshot-at "$modal@770" >"$log" 2>&1; then
    for shot in "$home" "$details" "$modal"; do
        if [[ "$(size_of "$shot")" != "size 540 960" ]] || ! not_blank "$shot"; then
            fail "information page screenshot $shot is missing, blank or not 540 x 960" "$log"
        fi
    done
    if grep -q "Test modals: the information page shown with its footer" "$log"; then
        pass "the information page opened after the dialogs"
    else
        fail "the information page did not open after the dialogs" "$log"
    fi
    # The first screen with its title, the footer's button below it.
    expect_pixel "information page: first screen" "$home" "$INFO_SCREEN" "31 78 95" 12
    expect_pixel "information page: footer button" "$home" "$INFO_FOOTER_PROBE" "224 176 64" 16
    # The screens' titles ("Information", "Details") differ where they are drawn.
    if ! same_pixels "$home" "$details" $INFO_TITLE_BOX; then
        pass "information page: the second screen's title replaced the first's"
    else
        fail "information page: the title did not change with the screen"
    fi
    # "More" tapped: the second screen in its own colour, its title changed.
    expect_pixel "information page: second screen after More" "$details" "$INFO_SCREEN" "95 58 31" 12
    if grep -q "ScreenChange:Details" "$log"; then
        pass "the tap on More asked for the second screen"
    else
        fail "the tap on More did not reach the page" "$log"
    fi
    # The footer's button tapped: the information modal's dialog and its first button over the page.
    expect_pixel "information modal: dialog" "$modal" "$INFO_DIALOG" "245 242 235" 16
    expect_pixel "information modal: first page button" "$modal" "$INFO_DIALOG_BUTTON" "47 111 214" 16
    if ! same_pixels "$details" "$modal" 100 440 300 600; then
        pass "the information modal covers the page"
    else
        fail "the footer's tap left the page unchanged"
    fi
    fail_on_errors "errors in the information page's run" "$log"
elif ! no_x_server "$log" "information page"; then
    fail "sorvane --test-modals (information page) under xvfb-run exited with an error" "$log"
fi

# 6. The demo chapter played in the window by taps at the "Leave" option's place (window point
# 270,387), a second apart: before the choice each tap shows the next line; once the choice is
# open ("Look around" above "Leave", at 120,302 and 120,387, both above the dialogue log's
# newest bubble, which holds the question) a tap there plays the "Leave" branch, which the
# printed lines show. Counted in taps, not in time, so a slow machine passes.
log="$OUT/smoke-play-choice.log"
lines="$OUT/smoke-play-choice.txt"
folders=$(mktemp -d)
taps=() shots=()
for ((f = 150; f <= 1110; f += 60)); do taps+=(--click "270,387@$f"); done
for ((f = 420; f <= 1140; f += 60)); do shots+=(--screenshot-at "$OUT/smoke-play-choice-$f.png@$f"); done
rm -f "$OUT"/smoke-play-choice-*.png
if timeout 300 xvfb-run -a -s "-screen 0 1080x1920x24" "$APP" --window 540x960 --mute \
       --cache-dir "$folders/cache" --data-dir "$folders/data" --play "$ROOT/content/demo/1" \
       "${taps[@]}" "${shots[@]}" --exit-after-frames 1200 >"$lines" 2>"$log"; then
    BUTTON_FACE="245 242 235"
    open_at="" closed_after=""
    for ((f = 420; f <= 1140; f += 60)); do
        shot="$OUT/smoke-play-choice-$f.png"
        if near "$(pixel "$shot" 120,302)" "$BUTTON_FACE" 16 && near "$(pixel "$shot" 120,387)" "$BUTTON_FACE" 16; then
            open_at=$f
        elif [[ -n "$open_at" && -z "$closed_after" && -f "$shot" ]]; then
            closed_after=$f
        fi
    done
    if [[ -n "$open_at" && -n "$closed_after" ]]; then
        pass "the choice page shows both options (frame $open_at) and is gone after the tap (frame $closed_after)"
        # The question "Where shall we go?" stays readable under the open page: its light bubble
        # (dimmed by the page's backdrop only) and dark letters along its text row.
        shot="$OUT/smoke-play-choice-$open_at.png"
        expect_pixel "question bubble under the choice page" "$shot" 300,650 "143 142 139" 16
        ink=0
        for ((x = 62; x < 236; x += 2)); do
            rgb=($(pixel "$shot" "$x,600"))
            if [[ ${#rgb[@]} -eq 3 ]] && ((rgb[0] + rgb[1] + rgb[2] < 200)); then ink=1; break; fi
        done
        if ((ink)); then pass "the question's text shows under the choice page"; else fail "no question text under the choice page"; fi
    else
        fail "no screenshot shows the choice page with both options, then without it" "$log"
    fi
    if grep -q "^Choice: Look around | Leave$" "$lines" && grep -A1 "^Chose: Leave$" "$lines" | grep -q "^Mia: See you soon.$" &&
        ! grep -q "The room is quiet" "$lines" && grep -q "^Chapter ended: END$" "$lines"; then
        pass "the tap on \"Leave\" played its branch to the chapter's end"
    else
        fail "the tap on \"Leave\" did not play its branch" "$lines"
    fi
elif ! no_x_server "$log" "play choice"; then
    fail "sorvane --play content/demo/1 under xvfb-run exited with an error" "$log"
fi
rm -rf "$folders"

# 6b. Chapter 2 played in the window by auto mode: the riddle missed once and then answered, the
# tap on the box, the dial's wheels turned by clicks on their up buttons to the code and OK
# clicked (twice: the chapter asks for it again; the cipher page is screenshotted with its dial
# set) and the line after its loop, then its three QTEs as a player would play them (a touch while the needle is inside the
# arc, taps until the gauge is empty, the magic path traced point by point); each QTE page is
# screenshotted once it plays (the magic one once its points show), each QTE ends cleared, and
# the chapter's last line follows them.
log="$OUT/smoke-play-qte.log"
lines="$OUT/smoke-play-qte.txt"
folders=$(mktemp -d)
rm -f "$OUT"/smoke-qte-*.png "$OUT"/smoke-cipher-*.png
if timeout 300 xvfb-run -a -s "-screen 0 1080x1920x24" "$APP" --window 540x960 --mute \
       --cache-dir "$folders/cache" --data-dir "$folders/data" --play "$ROOT/content/demo/2" --auto \
       --screenshot-cipher-pages "$OUT/smoke-cipher-" --screenshot-qte-pages "$OUT/smoke-qte-" --exit-after-frames 6000 >"$lines" 2>"$log"; then
    rest="$(cat "$lines")"
    missing=""
    for line in "Chose: The mirror" "Chose: The lamp" "Chose: box" \
                "Dial turned by 4 clicks to 4,2" "Screenshot of the cipher page: " "Code entered: 4,2" \
                "(narration): You turned the dial to 42." "Mia: Once more, to be sure." \
                "Dial turned by 4 clicks to 4,2" "Code entered: 4,2" "(narration): You turned the dial to 42." \
                "(narration): The lock clicks open." \
                "QTE: timing" "Screenshot of the timing QTE: " "QTE timing: cleared" \
                "QTE: barrage" "Screenshot of the barrage QTE: " "QTE barrage: cleared" \
                "QTE: magic" "Screenshot of the magic QTE: " "QTE magic: cleared" \
                "Mia: That was fun. Good night." "Chapter ended: END"; do
        case $rest in
            *"$line"*) rest=${rest#*"$line"} ;;
            *) missing="$line"; break ;;
        esac
    done
    if [[ -z "$missing" ]]; then
        pass "auto mode played chapter 2's riddle, dial and three QTEs in the window to the chapter's last line"
    else
        fail "chapter 2's QTEs in the window: \"$missing\" is missing or out of order" "$lines"
    fi
    # The cipher page with its dial set: the OK button, and a digit's white ink in each wheel's
    # window between its arrows.
    cipher="$(ls "$OUT"/smoke-cipher-*.png 2>/dev/null | head -n1)"
    if [[ "$(size_of "$cipher")" == "size 540 960" ]]; then
        expect_pixel "cipher page: the OK button" "$cipher" 330,825 "58 90 140" 16
        for wheel in 232 307; do
            ink=0
            for ((x = wheel - 16; x <= wheel + 16; x += 2)); do
                rgb=($(pixel "$cipher" "$x,680"))
                if [[ ${#rgb[@]} -eq 3 ]] && ((rgb[0] + rgb[1] + rgb[2] > 600)); then ink=1; break; fi
            done
            if ((ink)); then pass "cipher page: the wheel at x $wheel shows its entry"; else fail "cipher page: no digit in the wheel at x $wheel"; fi
        done
    else
        fail "the cipher page screenshot is missing or not a 540 x 960 PNG" "$lines"
    fi
    sized=0
    for kind in timing barrage magic; do
        for shot in "$OUT"/smoke-qte-*-"$kind".png; do
            [[ "$(size_of "$shot")" == "size 540 960" ]] && sized=$((sized + 1))
        done
    done
    if ((sized == 3)); then
        pass "each QTE page was screenshotted: $(cd "$OUT" && echo smoke-qte-*.png)"
        # The magic stage's second target point (light blue), right of Mia, still untouched.
        expect_pixel "magic QTE: its second target point" "$(ls "$OUT"/smoke-qte-*-magic.png | head -n1)" 360,430 \
            "116 181 232" 24
    else
        fail "$sized of the three QTE page screenshots are 540 x 960 PNGs" "$lines"
    fi
    fail_on_errors "errors during chapter 2's QTEs" "$log"
elif ! no_x_server "$log" "play QTEs"; then
    fail "sorvane --play content/demo/2 --auto under xvfb-run exited with an error" "$log"
fi
rm -rf "$folders"

# 6c. Chapter 2's three QTEs played in the window by injected input through SDL's queue, as a
# mouse plays them, auto mode playing the rest: it leaves each QTE page to the input. Once a page
# settles (and is screenshotted) and takes input, its input starts: one click on the timing dial
# while the needle swings, 10 clicks on the rapid-tap gauge (its target, within its 5 s) a click
# every 3 frames, and on the magic QTE a drag from its first target point to its second (the
# item's (-180, 100) and (180, 100) from the middle, half size in the 540 x 960 window), traced
# slowly with a rest on each end. Where the needle is when the click lands is up to timing, so
# that QTE need only end; the other two end cleared, and the chapter goes on to the line of a win.
log="$OUT/smoke-input-qte.log"
lines="$OUT/smoke-input-qte.txt"
folders=$(mktemp -d)
rm -f "$OUT"/smoke-input-qte-*.png
taps=()
for ((i = 0; i < 10; i++)); do taps+=(--qte-click "barrage:270,480@$((1 + 3 * i))"); done
if timeout 300 xvfb-run -a -s "-screen 0 1080x1920x24" "$APP" --window 540x960 --mute \
       --cache-dir "$folders/cache" --data-dir "$folders/data" --play "$ROOT/content/demo/2" --auto \
       --qte-click timing:270,480@1 "${taps[@]}" --qte-drag magic:180,430:360,430@1 \
       --screenshot-qte-pages "$OUT/smoke-input-qte-" --exit-after-frames 6000 >"$lines" 2>"$log"; then
    rest="$(cat "$lines")"
    missing=""
    for line in "(narration): The lock clicks open." \
                "QTE: timing" "Screenshot of the timing QTE: " "Injected input for the timing QTE" "QTE timing: " \
                "QTE: barrage" "Screenshot of the barrage QTE: " "Injected input for the barrage QTE" \
                "QTE barrage: cleared" \
                "QTE: magic" "Screenshot of the magic QTE: " "Injected input for the magic QTE" "QTE magic: cleared" \
                "(narration): Well played." "Mia: That was fun. Good night." "Chapter ended: END"; do
        case $rest in
            *"$line"*) rest=${rest#*"$line"} ;;
            *) missing="$line"; break ;;
        esac
    done
    if [[ -z "$missing" ]] && grep -qE "^QTE timing: (cleared|missed)$" "$lines"; then
        pass "injected clicks and a drag played chapter 2's three QTEs to the chapter's next line ($(grep "^QTE timing: " "$lines"))"
    else
        fail "chapter 2's QTEs by injected input: \"${missing:-QTE timing: cleared or missed}\" is missing or out of order" "$lines"
    fi
    sized=0
    for kind in timing barrage magic; do
        for shot in "$OUT"/smoke-input-qte-*-"$kind".png; do
            [[ "$(size_of "$shot")" == "size 540 960" ]] && sized=$((sized + 1))
        done
    done
    if ((sized == 3)); then
        pass "each QTE page was screenshotted before its input: $(cd "$OUT" && echo smoke-input-qte-*.png)"
        # The drag's end: the magic stage's second target point (light blue), before the drag.
        expect_pixel "magic QTE before the drag: its second target point" \
            "$(ls "$OUT"/smoke-input-qte-*-magic.png | head -n1)" 360,430 "116 181 232" 24
    else
        fail "$sized of the three QTE page screenshots before the input are 540 x 960 PNGs" "$lines"
    fi
    fail_on_errors "errors during chapter 2's QTEs by injected input" "$log"
elif ! no_x_server "$log" "QTEs by injected input"; then
    fail "sorvane --play content/demo/2 --auto --qte-click/--qte-drag under xvfb-run exited with an error" "$log"
fi
rm -rf "$folders"

# 7. The program's own start through the stand-in server, in the window: the token, the episode
# start, the keyed manifest and the packs from the object store, the chapter from its saved
# command, for a returning player (the stand-in on returning_player's state file). The first run
# is clicked three times, a second apart and seconds after the chapter is on screen, so each
# click must show the next line: it stops at the fourth line (a lost click stops it earlier). The
# second run, on the same data folder and server, must go on from that line, which its log and
# its screenshot (the line's bubble in the dialogue log) show.
SERVER="$BUILD/tools/standin/sorvane-standin-server"

# Starts the stand-in server in the background on a free loopback port, serving the content
# packs (with their keys where they are built) and logging to $2, keeping the player's state in
# the file $3 when one is given, with the options from $4 on; the port is written to $1/port and
# the process id kept in server_pid. Fails when no port shows within five seconds. The runs whose
# clicks and frames are timed from the start give it --solo-only, so that no play-mode page
# comes before their chapter.
start_standin() {
    local keys=() state=()
    [[ -d "$BUILD/content-keys" ]] && keys=(--keys "$BUILD/content-keys")
    [[ -n "${3:-}" ]] && state=(--state-file "$3")
    rm -f "$1/port"
    "$SERVER" --listen 127.0.0.1:0 --port-file "$1/port" --exit-when-idle 600 \
        --store "$BUILD/content-packs" "${keys[@]}" "${state[@]}" "${@:4}" >"$2" 2>&1 &
    server_pid=$!
    for _ in $(seq 1 100); do [[ -s "$1/port" ]] && break; sleep 0.05; done
    [[ -s "$1/port" ]]
}

# Writes to $1 the state file of a returning player: known to the server, the tutorial finished
# (questionnaire 1 answered) and chapter 1 of the demo started, so a start goes from the login
# straight to the chapter.
returning_player() {
    cat >"$1" <<'JSON'
{"version": 1, "is_init": 1, "finished_tutorial": true, "answered_questionnaires": [1],
 "story_saves": [{"drama_id": 1, "episode_id": 1, "save_slot": 1,
                  "save": {"drama_id": 1, "episode_id": 1, "story_id": 1, "language_id": 1, "chapter_id": 1,
                           "command_id": 1, "save_slot": 1, "point": 0, "last_played_at": "", "serial": 1,
                           "version": "1"}}]}
JSON
}

folders=$(mktemp -d)
log="$OUT/smoke-resume-server.log"
state="$folders/standin-state.json"
if [[ ! -x "$SERVER" ]]; then
    fail "the stand-in server $SERVER is not built"
else
    returning_player "$state"
    if ! start_standin "$folders" "$log" "$state" --solo-only; then
        fail "the stand-in server did not start" "$log"
    else
        run_args=(--window 540x960 --mute --data-dir "$folders/data" --cache-dir "$folders/cache"
                  --api-base "http://127.0.0.1:$(cat "$folders/port")" --allow-insecure-loopback)
        first="$OUT/smoke-resume-1.txt"
        second="$OUT/smoke-resume-2.txt"
        shot="$OUT/smoke-resume.png"
        rm -f "$first" "$second" "$shot"
        clicks=()
        for f in 300 360 420; do clicks+=(--click "270,600@$f"); done
        timeout 300 xvfb-run -a -s "-screen 0 1080x1920x24" "$APP" "${run_args[@]}" "${clicks[@]}" \
            --exit-after-frames 600 >"$first" 2>"$OUT/smoke-resume-1.log"
        if no_x_server "$OUT/smoke-resume-1.log" "resume"; then
            :
        else
            # The last line the first run showed, and the command it kept.
            quit_line="$(grep -E '^[^ ]+: ' "$first" | grep -vE '^(Starting|Playing|Choice|Chose|Chapter) ' | tail -n1)"
            kept="$(grep -oE 'The position is kept: chapter 1 at command [0-9]+' "$OUT/smoke-resume-1.log" | grep -oE '[0-9]+$')"
            if grep -q "^Playing chapter 1 of net.sorvane.demo from command 1 " "$first" && [[ -n "$quit_line" && -n "$kept" ]]; then
                pass "the server start played from command 1 and quit at \"$quit_line\" (command $kept)"
            else
                fail "the server start did not play and quit at a message line" "$OUT/smoke-resume-1.log"
            fi
            shown="$(grep -E '^[^ ]+: ' "$first" | grep -vE '^(Starting|Playing|Choice|Chose|Chapter) ' | tr '\n' '|')"
            if [[ "$shown" == "Mia: Welcome to Sorvane.|Mia: This is my room. Come in.|Mia: That is my mirror. It always agrees with me.|(narration): The reflection waves back a moment too late.|" ]]; then
                pass "the three clicks each showed the next line, to the fourth"
            else
                fail "the three clicks did not each show the next line: the run showed \"$shown\"" "$first"
            fi
            timeout 300 xvfb-run -a -s "-screen 0 1080x1920x24" "$APP" "${run_args[@]}" --exit-after-frames 400 \
                --screenshot "$shot" >"$second" 2>"$OUT/smoke-resume-2.log"
            resumed_line="$(grep -E '^[^ ]+: ' "$second" | grep -vE '^(Starting|Playing|Choice|Chose|Chapter) ' | head -n1)"
            if [[ -n "$kept" ]] && grep -q "^Playing chapter 1 of net.sorvane.demo from command $kept " "$second" &&
                   [[ "$resumed_line" == "$quit_line" ]]; then
                pass "started again, the chapter went on from command $kept: \"$resumed_line\""
            else
                fail "the second start did not resume at \"$quit_line\" (it showed \"$resumed_line\")" "$second"
            fi
            if [[ "$(size_of "$shot")" == "size 540 960" ]]; then
                # The newest bubble of the dialogue log: light under a talk line, dark under narration.
                if [[ "$quit_line" == "(narration): "* ]]; then
                    expect_in_column "resumed narration line: its dark bubble" "$shot" 500 300 900 "31 32 36" 16
                else
                    expect_in_column "resumed talk line: its light bubble" "$shot" 300 300 900 "242 238 232" 16
                fi
            else
                fail "the resumed screenshot $shot is missing or not 540 x 960" "$OUT/smoke-resume-2.log"
            fi
            # The start logged in before the drama: the start-up login, then the full login.
            logins="$(grep -oE "^calls: 010001 .*" "$log" | head -n2 | sed 's/ 011002//' | tr '\n' '|')"
            if [[ "$logins" == "calls: 010001 050001 070001|calls: 010001 050036 010012 020001 020009 010004 010006 050001 013003 070001 060001 060002 010005 010007|" ]]; then
                pass "the stand-in recorded the start-up login, then the full login"
            else
                fail "the stand-in's first login batches were \"$logins\", not the start-up then the full login" "$log"
            fi
            fail_on_errors "errors while starting through the server" "$OUT/smoke-resume-1.log" "$OUT/smoke-resume-2.log"
        fi
    fi
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
fi
rm -rf "$folders"

# 7b. The login road of a new player and the player's return, through a stand-in that keeps its
# state file and is started again on it between the runs. The first start (auto mode) meets the
# splash, the login, the first-run questionnaire (its options ticked and its pages gone through),
# the name page (a name typed) and the chapter, and is stopped with SIGTERM at the chapter's
# second line, which keeps that position. The stand-in recorded the questionnaire fetched and
# answered between the start-up login and the full login, then the solo room, the avatar choice
# and the chapter's opening. The second start, on the restarted stand-in, goes from the login
# straight to the chapter at that line: no questionnaire, no name asked. The first start writes a
# screenshot of the splash, of each questionnaire page before it is answered and of the name page
# with the name typed, each once settled, before auto mode goes on.
folders=$(mktemp -d)
log="$OUT/smoke-login-server-1.log"
log2="$OUT/smoke-login-server-2.log"
state="$folders/standin-state.json"
first="$OUT/smoke-login-1.txt"
second="$OUT/smoke-login-2.txt"
shot="$OUT/smoke-login-return.png"
pages="$OUT/smoke-login-page-"
rm -f "$first" "$second" "$shot" "$pages"*.png
if [[ ! -x "$SERVER" ]]; then
    fail "the stand-in server $SERVER is not built"
elif ! start_standin "$folders" "$log" "$state"; then
    fail "the stand-in server did not start" "$log"
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
else
    run_args=(--window 540x960 --mute --data-dir "$folders/data" --cache-dir "$folders/cache"
              --allow-insecure-loopback)
    quit_at_line "$first" "$OUT/smoke-login-1.log" "Mia: This is my room. Come in." \
        "${run_args[@]}" --api-base "http://127.0.0.1:$(cat "$folders/port")" --auto \
        --screenshot-login-pages "$pages" --exit-after-frames 7200
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
    if no_x_server "$OUT/smoke-login-1.log" "login road"; then
        :
    else
        rest="$(cat "$first")"
        missing=""
        for line in "Questionnaire: the first option ticked" "Questionnaire: Next pressed" \
                    "Questionnaire: a free text typed" "Title tutorial: Start pressed" "Play mode: solo chosen" \
                    "Name page: typed " "Name page: OK pressed" \
                    "Playing chapter 1 of net.sorvane.demo from command 1 " "Mia: Welcome to Sorvane." \
                    "Mia: This is my room. Come in."; do
            case $rest in
                *"$line"*) rest=${rest#*"$line"} ;;
                *) missing="$line"; break ;;
            esac
        done
        if [[ -z "$missing" ]]; then
            pass "a new player's first start went through the questionnaire, the title tutorial, the play-mode page and the name page into the chapter"
        else
            fail "the first start of a new player did not go questionnaire, title tutorial, play mode, name page, chapter: \"$missing\" is missing or out of order" "$first"
        fi
        # Each login page's screenshot came before auto mode answered it.
        rest="$(cat "$first")"
        missing=""
        for line in "Screenshot of the login page 1-splash: " "Screenshot of the login page 2-questionnaire-1: " \
                    "Questionnaire: Next pressed" "Screenshot of the login page 3-title-tutorial: " \
                    "Title tutorial: Start pressed" "Screenshot of the login page 4-play-mode: " \
                    "Play mode: solo chosen" "Name page: typed " "Screenshot of the login page 5-name: " \
                    "Name page: OK pressed"; do
            case $rest in
                *"$line"*) rest=${rest#*"$line"} ;;
                *) missing="$line"; break ;;
            esac
        done
        asked="$(grep -c "^Questionnaire: Next pressed$" "$first")"
        page_shots=("${pages}1-splash.png")
        for ((n = 1; n <= asked; n++)); do page_shots+=("${pages}2-questionnaire-$n.png"); done
        page_shots+=("${pages}3-title-tutorial.png" "${pages}4-play-mode.png" "${pages}5-name.png")
        bad=""
        for page in "${page_shots[@]}"; do
            if [[ "$(size_of "$page")" != "size 540 960" ]] || ! not_blank "$page"; then bad="$page"; break; fi
        done
        if [[ -n "$missing" ]]; then
            fail "the login pages were not screenshotted before they were answered: \"$missing\" is missing or out of order" "$first"
        elif ((asked < 1)) || [[ -e "${pages}2-questionnaire-$((asked + 1)).png" ]]; then
            fail "the questionnaire's $asked pages did not give one screenshot each" "$first"
        elif [[ -n "$bad" ]]; then
            fail "the login page screenshot $bad is missing, not 540 x 960 or blank" "$first"
        else
            pass "the splash, the $asked questionnaire pages, the title tutorial, the play-mode page and the name page were screenshotted before they were answered: ${page_shots[*]##*/}"
        fi
        # The stand-in's batches, in order: the package group, the language list and the only
        # language chosen, the start-up login, the questionnaire fetched and answered, the full
        # login, the solo room, the avatar choice, the chapter's fresh start.
        recorded="$(grep -oE "^calls: .*" "$log" |
            grep -oE "^calls: (020008|070001|050007|010001 050001|010011|011007|010001 050036|010008|010010|050031)" |
            sed 's/^calls: //' | tr '\n' '|')"
        if [[ "$recorded" == "020008|070001|050007|010001 050001|010011|011007|010001 050036|010008|010010|050031|" ]]; then
            pass "the stand-in recorded the package group, the language, the start-up login, the questionnaire fetched and answered, the full login, the solo room, the avatar choice and the chapter's start, in order"
        else
            fail "the stand-in's batches of the first start were \"$recorded\"" "$log"
        fi
        quit_line="$(grep -E '^[^ ]+: ' "$first" | grep -vE '^(Starting|Playing|Choice|Chose|Chapter|Questionnaire|Name) ' | tail -n1)"
        if grep -q '"is_init": 1' "$state" && grep -q '"finished_tutorial": true' "$state" &&
               grep -q '"story_saves"' "$state"; then
            pass "the stand-in kept the known player, the finished tutorial and the chapter's save in its state file"
        else
            fail "the stand-in's state file $state does not hold the known player, the tutorial and the save" "$log"
        fi
        if ! start_standin "$folders" "$log2" "$state" --solo-only; then
            fail "the stand-in server did not start again on its state file" "$log2"
        else
            timeout 300 xvfb-run -a -s "-screen 0 1080x1920x24" "$APP" "${run_args[@]}" \
                --api-base "http://127.0.0.1:$(cat "$folders/port")" --exit-after-frames 400 \
                --screenshot "$shot" >"$second" 2>"$OUT/smoke-login-2.log"
            kill "$server_pid" 2>/dev/null
            wait "$server_pid" 2>/dev/null
            resumed_line="$(grep -E '^[^ ]+: ' "$second" | grep -vE '^(Starting|Playing|Choice|Chose|Chapter) ' | head -n1)"
            if [[ -n "$quit_line" && "$resumed_line" == "$quit_line" ]] && ! grep -qE "^state file" "$log2"; then
                pass "the returning start went on at the line the first was stopped at: \"$resumed_line\""
            else
                fail "the returning start did not go on at \"$quit_line\" (it showed \"$resumed_line\")" "$second"
            fi
            # No language list of its own (only inside the two logins), no questionnaire, no name
            # page, no fresh start: the player's scenario save is handed back.
            returned="$(grep -oE "^calls: .*" "$log2" | grep -oE "\b(070001|010011|011007|010008|010010|050031|050019)\b" |
                tr '\n' ' ')"
            if [[ "$returned" == "070001 070001 010008 010010 050019 " ]]; then
                pass "the returning start asked no language, no questionnaire and no name: the solo room, the avatar choice, the saved chapter"
            else
                fail "the returning start's recorded calls were \"$returned\", not the logins' 070001 twice, 010008 010010 050019" "$log2"
            fi
            if [[ "$(size_of "$shot")" == "size 540 960" ]]; then
                pass "the returning start's chapter was screenshotted: ${shot##*/}"
            else
                fail "the returning start's screenshot $shot is missing or not 540 x 960" "$OUT/smoke-login-2.log"
            fi
        fi
        fail_on_errors "errors on the login road" "$OUT/smoke-login-1.log" "$OUT/smoke-login-2.log"
    fi
fi
rm -rf "$folders"

# 8. The chapter's end through the stand-in server in a window, for a returning player (the
# stand-in started on returning_player's state file): auto mode plays chapter 1 to its end, the
# chapter end reports it to the server (the chapter's save, then its clear), the chapter-clear
# screen's panels are each screenshotted once settled and tapped after the auto wait, the
# next-chapter panel's ticket starts chapter 2, which auto mode plays to its end (its riddle
# answered, its dial turned to the code, its QTEs won); that end is the episode's, which reports
# chapter 2's save and clear and opens the ending rank, screenshotted once settled.
folders=$(mktemp -d)
log="$OUT/smoke-chapter-end.log"
out="$OUT/smoke-chapter-end.txt"
rm -f "$OUT"/smoke-clear-*.png
if [[ ! -x "$SERVER" ]]; then
    fail "the stand-in server $SERVER is not built"
else
    returning_player "$folders/standin-state.json"
    if ! start_standin "$folders" "$OUT/smoke-chapter-end-server.log" "$folders/standin-state.json"; then
        fail "the stand-in server did not start" "$OUT/smoke-chapter-end-server.log"
    else
        timeout 300 xvfb-run -a -s "-screen 0 1080x1920x24" "$APP" --window 540x960 --mute \
            --data-dir "$folders/data" --cache-dir "$folders/cache" \
            --api-base "http://127.0.0.1:$(cat "$folders/port")" --allow-insecure-loopback --auto \
            --screenshot-clear-panels "$OUT/smoke-clear-" --exit-after-frames 7200 >"$out" 2>"$log"
        if no_x_server "$log" "chapter end"; then
            :
        else
            rest="$(cat "$out")"
            missing=""
            for line in "Playing chapter 1 of net.sorvane.demo from command 1 " "Chapter ended: END" \
                        "Clear screen: RubyBonus" "Clear screen: NextChapter" \
                        "Playing chapter 2 of net.sorvane.demo from command 1 " \
                        "Mia: Back again? Good. I have a riddle for you." "Chose: The lamp" \
                        "Code entered: 4,2" "(narration): You turned the dial to 42." "QTE magic: cleared" \
                        "Mia: That was fun. Good night." "Chapter ended: END" "Episode ended" \
                        "Ending rank shown" "Screenshot of EndingRank: "; do
                case $rest in
                    *"$line"*) rest=${rest#*"$line"} ;;
                    *) missing="$line"; break ;;
                esac
            done
            if [[ -z "$missing" ]]; then
                pass "chapter 1 ended on the chapter-clear screen, the taps led into chapter 2, which played to the episode's end and its ending rank"
            else
                fail "the chapter end did not lead through chapter 2 to the ending rank: \"$missing\" is missing or out of order" "$out"
            fi
            shots=("$OUT"/smoke-clear-*.png)
            if [[ ${#shots[@]} -ge 3 && -f "${shots[0]}" && -f "$(ls "$OUT"/smoke-clear-*-EndingRank.png 2>/dev/null | head -n1)" ]]; then
                all_sized=1
                for shot in "${shots[@]}"; do [[ "$(size_of "$shot")" == "size 540 960" ]] || all_sized=0; done
                if ((all_sized)); then
                    pass "the chapter-clear panels were screenshotted: ${shots[*]##*/}"
                else
                    fail "a chapter-clear panel screenshot is not a 540 x 960 PNG" "$out"
                fi
            else
                fail "fewer than three panels were screenshotted (the complete and next-chapter panels, the ending rank)" "$out"
            fi
            # What the server was told, in order: the chapter's save, its clear, the next chapter's
            # start, then chapter 2's save and clear.
            reported="$(grep -oE "The chapter's (save|clear) was taken by the server|Chapter 2 of episode 1 starts" "$log" | tr '\n' '|')"
            both="The chapter's save was taken by the server|The chapter's clear was taken by the server|"
            if [[ "$reported" == "${both}Chapter 2 of episode 1 starts|${both}" ]]; then
                pass "the server took chapter 1's save and clear, started chapter 2, then took its save and clear"
            else
                fail "the chapter ends' server steps were not save, clear, next start, save, clear: \"$reported\"" "$log"
            fi
            # What the stand-in server recorded, batch by batch: the solo room, the chapter's
            # start through the episode start, its save, its clear, the next chapter's start, then
            # chapter 2's save and clear.
            recorded="$(grep -oE "^calls: .*" "$OUT/smoke-chapter-end-server.log" |
                grep -oE "\b(010008|050020|050030|050031)\b" | tr '\n' ' ')"
            if [[ "$recorded" == "010008 050031 050020 050030 050031 050020 050030 " ]]; then
                pass "the stand-in recorded the solo room, chapter 1's start, the save, the clear, chapter 2's start, its save and clear, in order"
            else
                fail "the stand-in's recorded calls were \"$recorded\", not 010008 050031 050020 050030 050031 050020 050030" \
                    "$OUT/smoke-chapter-end-server.log"
            fi
            fail_on_errors "errors during the chapter end" "$log"
        fi
    fi
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
fi
rm -rf "$folders"

# 8b. The title page of a player who has cleared the demo drama (the stand-in started with
# --cleared, whose players are known, past the tutorial and hold no save of it), through taps in the window (--title-road): the
# login answers the play-mode page with solo and lands on the title scene; the title page is
# screenshotted, its ending-list button opens the list of the drama's three endings,
# screenshotted, back leads to the title page again, and new game asks the server to start the
# drama over ("050032") and starts the first episode, which waits at its first line.
folders=$(mktemp -d)
title_out="$OUT/title"
log="$title_out/program.log"
out="$title_out/program.txt"
rm -rf "$title_out"
mkdir -p "$title_out"
if [[ ! -x "$SERVER" ]]; then
    fail "the stand-in server $SERVER is not built"
else
    if ! start_standin "$folders" "$title_out/server.log" "" --cleared; then
        fail "the stand-in server did not start" "$title_out/server.log"
    else
        timeout 300 xvfb-run -a -s "-screen 0 1080x1920x24" "$APP" --window 540x960 --mute \
            --data-dir "$folders/data" --cache-dir "$folders/cache" \
            --api-base "http://127.0.0.1:$(cat "$folders/port")" --allow-insecure-loopback \
            --play-mode solo --title-road "$title_out/" --exit-after-frames 12000 >"$out" 2>"$log"
        status=$?
        if no_x_server "$log" "title page"; then
            :
        else
            rest="$(cat "$out")"
            missing=""
            for line in "Play mode: solo chosen" "Screenshot of the title page: " \
                        "Title road: tapped the title page's ending-list button" \
                        "Title road: the ending list shows 3 endings" "Screenshot of the ending list: " \
                        "Title road: tapped the ending list's back button" \
                        "Title road: tapped the title page's new game button" \
                        "Playing chapter 1 of net.sorvane.demo from command 1 " "Mia: Welcome to Sorvane." \
                        "Title road: the first episode waits at its first line"; do
                case $rest in
                    *"$line"*) rest=${rest#*"$line"} ;;
                    *) missing="$line"; break ;;
                esac
            done
            if [[ -z "$missing" && $status -eq 0 ]]; then
                pass "the cleared drama's title page opened its ending list of three endings and its new game started the first episode"
            else
                fail "the title road did not go title page, ending list of 3, back, new game, first line (exit $status): \"$missing\" is missing or out of order" "$out"
            fi
            bad=""
            for shot in "$title_out/1-title.png" "$title_out/2-endings.png"; do
                if [[ "$(size_of "$shot")" != "size 540 960" ]] || ! not_blank "$shot"; then bad="$shot"; break; fi
            done
            if [[ -z "$bad" ]]; then
                pass "the title page and the ending list were screenshotted: title/1-title.png, title/2-endings.png"
            else
                fail "the title road's screenshot $bad is missing, not 540 x 960 or blank" "$out"
            fi
            if grep -qE "^calls: .*\b050032\b" "$title_out/server.log"; then
                pass "the stand-in recorded the start-over request of the new game"
            else
                fail "the stand-in recorded no start-over request (050032)" "$title_out/server.log"
            fi
            fail_on_errors "errors on the title road" "$log"
        fi
    fi
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
fi
rm -rf "$folders"

# 9. The app's life in the window, for a returning player: the server start plays chapter 1, the
# window is minimised (the window system's event through SDL's queue) while the chapter waits at
# its first line and restored half a second later; the pause uploads the chapter's save, which
# the stand-in records as "050004", once, and the chapter is still on screen afterwards. The run
# is opened with a referrer link, whose decoded referrer the preferences keep.
folders=$(mktemp -d)
log="$OUT/smoke-pause.log"
out="$OUT/smoke-pause.txt"
shot="$OUT/smoke-pause.png"
rm -f "$shot"
if [[ ! -x "$SERVER" ]]; then
    fail "the stand-in server $SERVER is not built"
else
    returning_player "$folders/standin-state.json"
    if ! start_standin "$folders" "$OUT/smoke-pause-server.log" "$folders/standin-state.json" --solo-only; then
        fail "the stand-in server did not start" "$OUT/smoke-pause-server.log"
    else
        timeout 300 xvfb-run -a -s "-screen 0 1080x1920x24" "$APP" --window 540x960 --mute \
            --data-dir "$folders/data" --cache-dir "$folders/cache" \
            --api-base "http://127.0.0.1:$(cat "$folders/port")" --allow-insecure-loopback \
            --minimize-at 450 --exit-after-frames 600 --screenshot "$shot" \
            --deeplink 'sorvane://referrer?referrer=utm_source%3De2e%26utm_medium%3Dlink' >"$out" 2>"$log"
        if no_x_server "$log" "pause"; then
            :
        else
            if grep -q "^Playing chapter 1 of net.sorvane.demo from command 1 " "$out" &&
                   grep -q "Paused in a story: the save of drama 1 is uploaded" "$log"; then
                pass "minimising the window inside the chapter paused the story and uploaded its save"
            else
                fail "minimising the window inside the chapter did not upload its save" "$log"
            fi
            uploads="$(grep -oE "^calls: .*" "$OUT/smoke-pause-server.log" | grep -cE "\b050004\b")"
            if [[ "$uploads" == 1 ]]; then
                pass "the stand-in recorded the save upload (050004) once"
            else
                fail "the stand-in recorded $uploads save uploads (050004), not one" "$OUT/smoke-pause-server.log"
            fi
            if [[ "$(size_of "$shot")" == "size 540 960" ]]; then
                expect_in_column "after the restore, the first line's light bubble" "$shot" 300 300 900 "242 238 232" 16
            else
                fail "the screenshot after the restore $shot is missing or not 540 x 960" "$log"
            fi
            # The link the program was started with stored its decoded referrer.
            if grep -q '"referrer": *"utm_source=e2e&utm_medium=link"' "$folders/data/prefs.json" 2>/dev/null; then
                pass "the --deeplink referrer link stored the decoded referrer"
            else
                fail "the --deeplink referrer link did not store \"utm_source=e2e&utm_medium=link\"" "$log"
            fi
            fail_on_errors "errors around the pause" "$log"
        fi
    fi
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
fi
rm -rf "$folders"

# 10. The game over of chapter 2 through the stand-in server, in the window, for a returning
# player. A first run plays chapter 1 by itself (auto mode) and is stopped with SIGTERM once
# chapter 2 shows its first line, which keeps that position. A second run on the same data folder
# and server goes on from there by clicks a second apart: past the line, OK on the riddle's
# popup, the first option ("The mirror", window point 270,627), past Mia's answer, the third ("The
# chime", 270,773), past her answer and past the narration, both wrong answers spent: the
# game-over page opens with the server's prices over the balances, screenshotted once revealed; a
# click on continue (210,390) pays and plays the riddle again from its check point.
folders=$(mktemp -d)
log="$OUT/smoke-gameover-server.log"
first="$OUT/smoke-gameover-1.txt"
second="$OUT/smoke-gameover-2.txt"
rm -f "$first" "$second" "$OUT"/smoke-gameover-*.png
# True when the screenshot $1 has a light letter (channels summing above 600) on row $2 between
# x $3 and $4.
light_ink_in_row() {
    local points=() x
    for ((x = $3; x <= $4; x++)); do points+=("$x,$2"); done
    "$PIXEL" "$1" "${points[@]}" 2>/dev/null | awk '$1 ~ /,/ && $2 + $3 + $4 > 600 { found = 1 } END { exit !found }'
}
if [[ ! -x "$SERVER" ]]; then
    fail "the stand-in server $SERVER is not built"
elif ! { returning_player "$folders/standin-state.json" &&
           start_standin "$folders" "$log" "$folders/standin-state.json" --solo-only; }; then
    fail "the stand-in server did not start" "$log"
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
else
    run_args=(--window 540x960 --mute --data-dir "$folders/data" --cache-dir "$folders/cache"
              --api-base "http://127.0.0.1:$(cat "$folders/port")" --allow-insecure-loopback)
    quit_at_line "$first" "$OUT/smoke-gameover-1.log" "Mia: Back again? Good. I have a riddle for you." \
        "${run_args[@]}" --auto --exit-after-frames 7200
    if no_x_server "$OUT/smoke-gameover-1.log" "game over"; then
        :
    elif ! grep -q "^Playing chapter 2 of net.sorvane.demo from command " "$first" ||
             ! grep -q "^Mia: Back again? Good. I have a riddle for you.$" "$first"; then
        fail "auto mode did not play chapter 1 into chapter 2's first line" "$first"
    else
        pass "auto mode played chapter 1 into chapter 2, stopped at its first line"
        clicks=(--click 270,750@300 --click 367,610@390 --click 270,627@480 --click 270,900@570
                --click 270,773@660 --click 270,900@750 --click 270,900@840 --click 210,390@1050)
        shots=()
        for ((f = 870; f <= 1040; f += 10)); do shots+=(--screenshot-at "$OUT/smoke-gameover-$f.png@$f"); done
        timeout 300 xvfb-run -a -s "-screen 0 1080x1920x24" "$APP" "${run_args[@]}" "${clicks[@]}" "${shots[@]}" \
            --exit-after-frames 1350 >"$second" 2>"$OUT/smoke-gameover-2.log"
        rest="$(cat "$second")"
        missing=""
        for line in "Playing chapter 2 of net.sorvane.demo from command " \
                    "Mia: Back again? Good. I have a riddle for you." "Choice: The mirror | The lamp | The chime" \
                    "Chose: The mirror" "Mia: No, the mirror only agrees with me." "Chose: The chime" \
                    "Mia: No, the chime is only the door." "(narration): Two wrong answers. The lamp goes out." \
                    "Game over" "Game over: continue for " "Playing chapter 2 of net.sorvane.demo from command " \
                    "Mia: Back again? Good. I have a riddle for you."; do
            case $rest in
                *"$line"*) rest=${rest#*"$line"} ;;
                *) missing="$line"; break ;;
            esac
        done
        if [[ -z "$missing" ]]; then
            pass "two wrong answers by clicks opened the game-over page, continue played the riddle again"
        else
            fail "the game over by clicks: \"$missing\" is missing or out of order" "$second"
        fi
        prices="$(grep -E "^Game over: continue for " "$second" | head -n1)"
        if [[ "$prices" =~ ^Game\ over:\ continue\ for\ [0-9]+\ (rubies|tickets),\ skip\ for\ [0-9]+\ (rubies|tickets)\;\ you\ hold\ [0-9]+\ rubies\ and\ [0-9]+\ tickets$ ]]; then
            pass "the game-over page showed the server's prices: \"$prices\""
        else
            fail "the game-over page printed no prices line (\"$prices\")" "$second"
        fi
        # The riddle again from its check point: a command before the line the second run resumed at.
        resumed="$(grep -oE "^Playing chapter 2 of net.sorvane.demo from command [0-9]+" "$second" | grep -oE "[0-9]+$" |
            tr '\n' ' ')"
        read -r at again _ <<<"$resumed"
        if [[ -n "${again:-}" ]] && ((again < at)); then
            pass "continue started chapter 2 again at its check point (command $again, before the line at $at)"
        else
            fail "continue did not start chapter 2 again at a check point before its first line (\"$resumed\")" "$second"
        fi
        # The stand-in recorded the continue ("050027"), the next start's "050001", then the save "050020".
        if grep -oE "^calls: .*" "$log" | tr '\n' '|' | grep -qE "calls: 050027 050001\|calls: 050020\|"; then
            pass "the stand-in recorded the continue (050027, 050001) and then the save (050020)"
        else
            fail "the stand-in did not record the continue (050027, 050001) and then the save (050020)" "$log"
        fi
        # The last screenshot before the click on continue that shows the revealed page: the
        # yellow continue and blue skip buttons, the ruby and ticket icons of the prices and
        # balances, and the figures' white ink.
        page=""
        for ((f = 870; f <= 1040; f += 10)); do
            shot="$OUT/smoke-gameover-$f.png"
            if near "$(pixel "$shot" 100,380)" "232 186 58" 16 && near "$(pixel "$shot" 100,520)" "58 122 210" 16; then
                page="$shot"
            fi
        done
        if [[ -n "$page" && "$(size_of "$page")" == "size 540 960" ]]; then
            pass "the game-over page was screenshotted: $page"
            expect_pixel "game-over page: the continue price's ruby icon" "$page" 393,362 "217 48 79" 16
            expect_pixel "game-over page: the skip price's ticket icon" "$page" 393,499 "63 143 217" 16
            expect_pixel "game-over page: the ruby balance's icon" "$page" 57,157 "217 48 79" 16
            expect_pixel "game-over page: the ticket balance's icon" "$page" 364,157 "63 143 217" 16
            figures=0
            light_ink_in_row "$page" 362 440 480 && figures=$((figures + 1))
            light_ink_in_row "$page" 499 440 480 && figures=$((figures + 1))
            # Left of the page's title, which runs over the ruby balance's panel.
            light_ink_in_row "$page" 157 100 124 && figures=$((figures + 1))
            light_ink_in_row "$page" 157 425 475 && figures=$((figures + 1))
            if ((figures == 4)); then
                pass "game-over page: both prices and both balances show their figures"
            else
                fail "game-over page: $figures of the two prices and two balances show figures"
            fi
        else
            fail "no screenshot from frame 870 to 1040 shows the revealed game-over page" "$second"
        fi
        fail_on_errors "errors around the game over" "$OUT/smoke-gameover-1.log" "$OUT/smoke-gameover-2.log"
    fi
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
fi
rm -rf "$folders"

# 8. The realtime room server beside the stand-in API server, through the script a developer
# runs: it prints both addresses, the room server's port takes a connection, and a stop of the
# script stops both servers.
room_log="$OUT/smoke-room-server.log"
bash scripts/standin.sh "$BUILD" --room-server >"$room_log" 2>&1 </dev/null &
script_pid=$!
for _ in $(seq 1 200); do
    grep -q "^stand-in API server: " "$room_log" 2>/dev/null && break
    kill -0 "$script_pid" 2>/dev/null || break
    sleep 0.1
done
room_re='^room server: tcp://127\.0\.0\.1:([0-9]+) \(pid ([0-9]+)\)$'
room_line="$(grep -m1 -E "$room_re" "$room_log" || true)"
room_port="$(sed -nE "s|$room_re|\1|p" <<<"$room_line")"
room_pid="$(sed -nE "s|$room_re|\2|p" <<<"$room_line")"
api_pid="$(sed -nE 's/^stand-in API server: .* \(pid ([0-9]+)\).*/\1/p' "$room_log" | head -n1)"
if [[ -n "$room_port" && -n "$api_pid" ]]; then
    pass "standin.sh --room-server printed both addresses ($room_line)"
    if (exec 3<>"/dev/tcp/127.0.0.1/$room_port") 2>/dev/null; then
        pass "the room server's port $room_port takes a connection"
    else
        fail "the room server's port $room_port refuses a connection" "$room_log"
    fi
else
    fail "standin.sh --room-server did not print both addresses" "$room_log"
fi
kill "$script_pid" 2>/dev/null
wait "$script_pid" 2>/dev/null
gone=1
for _ in $(seq 1 50); do
    gone=1
    for p in $room_pid $api_pid; do kill -0 "$p" 2>/dev/null && gone=0; done
    ((gone)) && break
    sleep 0.1
done
if [[ -n "$room_pid" ]] && ((gone)); then
    pass "stopping the script stopped the room server (pid $room_pid) and the API server (pid $api_pid)"
else
    fail "a server outlived the script (room $room_pid, API $api_pid)" "$room_log"
    for p in $room_pid $api_pid; do kill "$p" 2>/dev/null; done
fi

# 9. Group play in two windows: scripts/group-play.sh starts the stand-in server (the group demo
# as its only drama, the title tutorial done), the room server and two programs on one X display,
# each with its own data folder. Each login takes the group road to the matching scene, where the
# programs go by taps: the first creates a room, the second types the id the first one's lobby
# shows, the first starts, and both build their avatars (Lena in blue for the first, Tom in gold
# for the second, each drawn on the left of its own screen) and play the group demo's chapter 1; the second loses its connection at the
# second sync point and its client joins the room again. Screenshots of the lobby with both
# boards, the character page and the confirm page with both plates; the first program's
# screenshot while its partner is away shows the waiting modal; both programs' screenshots at the
# shared choice show its two options, and each character in its player's look; both end with the
# same flags.
group_drop_at=31  # the group demo's second sync point, past the shared choice
group_out="$OUT/group"
rm -rf "$group_out"
mkdir -p "$group_out"
log="$OUT/smoke-group-play.log"
timeout 400 xvfb-run -a -s "-screen 0 1080x1920x24" env GROUP_PLAY_OUT="$group_out" GROUP_PLAY_SECONDS=300 \
    PLAY1_ARGS="--screenshot-waiting $group_out/first- --screenshot-choice-pages $group_out/first-" \
    PLAY2_ARGS="--screenshot-choice-pages $group_out/second-" \
    bash "$ROOT/scripts/group-play.sh" "$BUILD" --window --drop-at "$group_drop_at" >"$log" 2>&1
group_status=$?
if grep -q "^group-play: both programs ended the chapter with the flags {" "$log"; then
    pass "two programs in two windows met through the matching and avatar pages by taps and played the group chapter to the same flags, the second losing its connection at command $group_drop_at and coming back"
    room="$(grep -m1 -oE '^Matching road: in room [0-9]{5}$' "$group_out/first.out" | grep -oE '[0-9]{5}$')"
    if [[ -n "$room" ]] && grep -qxF "Matching road: typed $room" "$group_out/second.out"; then
        pass "the second program typed the room id $room that the first one's lobby showed"
    else
        fail "the second program did not type the first one's room id ($room)" "$group_out/second.out"
    fi
    for who in first second; do
        for page in 1-lobby 2-character 3-confirm; do
            shot="$group_out/$who-$page.png"
            if [[ "$(size_of "$shot")" == "size 540 960" ]]; then
                pass "the $who program's $page screenshot: $shot"
            else
                fail "no $page screenshot of the $who program: $shot" "$group_out/$who.out"
            fi
        done
    done
    # The first program's waiting modal of the drop: the screenshot taken after it began to wait
    # at the drop's sync point.
    waiting="$(awk -v at="Waiting for the partner at command $group_drop_at" \
        '$0 == at { armed = 1 } armed && /^Screenshot of the waiting modal: / { print $NF; exit }' "$group_out/first.out")"
    if [[ -n "$waiting" && "$(size_of "$waiting")" == "size 540 960" ]]; then
        pass "the waiting modal during the drop was screenshotted: $waiting"
        expect_pixel "waiting modal: its panel" "$waiting" 80,560 "245 242 235" 16
        expect_pixel "waiting modal: its waiting icon" "$waiting" 308,400 "47 111 214" 24
        if near "$(pixel "$waiting" 270,200)" "37 25 42" 24; then
            pass "waiting modal: the story behind it is dimmed at 270,200"
        else
            fail "waiting modal: the story behind it is not dimmed at 270,200 ($(pixel "$waiting" 270,200))"
        fi
    else
        fail "no screenshot of the waiting modal while the partner was away" "$group_out/first.out"
    fi
    # Both screens at the shared choice (each program's first choice page): its two options, and
    # Lena in blue and Tom in gold, their players' looks (the script dresses them in red and green).
    # Each device shows its own player's character on the left: Lena for the first, Tom for the
    # second, whose stage swaps the two places.
    for who in first second; do
        shot="$group_out/$who-1-choice.png"
        if [[ "$(size_of "$shot")" != "size 540 960" ]]; then
            fail "no screenshot of the shared choice: $shot"
            continue
        fi
        lena=135,330 tom=405,330
        [[ $who == second ]] && lena=405,330 tom=135,330
        expect_pixel "shared choice: the first option" "$shot" 40,625 "245 242 235" 16
        expect_pixel "shared choice: the second option" "$shot" 40,736 "245 242 235" 16
        expect_pixel "shared choice ($(basename "$shot")): Lena in her player's blue" "$shot" "$lena" "31 53 145" 24
        expect_pixel "shared choice ($(basename "$shot")): Tom in his player's gold" "$shot" "$tom" "145 115 23" 24
    done
    fail_on_errors "errors in group play" "$group_out/first.log" "$group_out/second.log"
elif ! no_x_server "$log" "group play in two windows"; then
    fail "group play in two windows (status $group_status)" "$log"
    tail -n 60 "$group_out/first.out" "$group_out/second.out" 2>/dev/null
fi

# 11. The in-game menu through taps in the window, for a returning player through the stand-in
# server. Once chapter 1 waits at its first line the program (--menu-road) taps the header's menu
# button and screenshots the open menu, taps its Setting button and screenshots the settings,
# drags the music slider across and screenshots them again, closes them, opens the menu again,
# taps its Shop button and screenshots the shop once it lists products; each tap goes through the
# window's event queue at the object's place, which the program prints and the checks probe.
menu_out="$OUT/menu"
rm -rf "$menu_out"
mkdir -p "$menu_out"
folders=$(mktemp -d)
log="$menu_out/menu.log"
out="$menu_out/menu.txt"
# The number of colours in the box X0..X1, Y0..Y1 (steps of 2) of the screenshot $1:
# colours_in <png> <x0> <x1> <y0> <y1>.
colours_in() {
    local points=() x y
    for ((y = $4; y <= $5; y += 2)); do for ((x = $2; x <= $3; x += 2)); do points+=("$x,$y"); done; done
    "$PIXEL" "$1" "${points[@]}" 2>/dev/null | awk '$1 ~ /,/ { seen[$2 " " $3 " " $4] = 1 } END { n = 0; for (c in seen) n++; print n }'
}
# True when the point $3 differs between the screenshots $1 and $2 by more than 60 over the channels.
differs_at() {
    local a=($(pixel "$1" "$3")) b=($(pixel "$2" "$3"))
    [[ ${#a[@]} -eq 3 && ${#b[@]} -eq 3 ]] || return 1
    local d=0 i e
    for i in 0 1 2; do
        e=$((a[i] - b[i]))
        ((e < 0)) && e=$((-e))
        d=$((d + e))
    done
    ((d > 60))
}
# check_drawn <what> <png> <"X0,Y0-X1,Y1">: the box's middle differs from the chapter before the
# menu, and the box holds more than one colour (its label or picture).
check_drawn() {
    local what="$1" shot="$2" box="$3" x0 y0 x1 y1
    IFS=',-' read -r x0 y0 x1 y1 <<<"$box"
    if [[ -z "${y1:-}" ]]; then
        fail "$what: no place was printed for it"
        return
    fi
    local mid="$(((x0 + x1) / 2)),$(((y0 + y1) / 2))"
    if differs_at "$shot" "$menu_out/0-chapter.png" "$mid"; then
        pass "$what is drawn over the chapter at $mid ($(pixel "$shot" "$mid"))"
    else
        fail "$what: the point $mid looks as in the chapter before the menu ($(pixel "$shot" "$mid"))"
    fi
    local n
    n="$(colours_in "$shot" $((x0 + 2)) $((x1 - 2)) $((y0 + 2)) $((y1 - 2)))"
    if ((n > 1)); then
        pass "$what shows its label or picture ($n colours in $box)"
    else
        fail "$what: its box $box is one flat colour"
    fi
}
if [[ ! -x "$SERVER" ]]; then
    fail "the stand-in server $SERVER is not built"
else
    returning_player "$folders/standin-state.json"
    if ! start_standin "$folders" "$menu_out/server.log" "$folders/standin-state.json"; then
        fail "the stand-in server did not start" "$menu_out/server.log"
    else
        timeout 300 xvfb-run -a -s "-screen 0 1080x1920x24" "$APP" --window 540x960 --mute \
            --data-dir "$folders/data" --cache-dir "$folders/cache" \
            --api-base "http://127.0.0.1:$(cat "$folders/port")" --allow-insecure-loopback \
            --play-mode solo --menu-road "$menu_out/" --exit-after-frames 12000 >"$out" 2>"$log"
        status=$?
        if no_x_server "$log" "in-game menu"; then
            :
        else
            rest="$(cat "$out")"
            missing=""
            for line in "Playing chapter 1 of net.sorvane.demo from command " \
                        "Screenshot of the chapter before the menu: " "Menu road: tapped the header's menu button" \
                        "Screenshot of the open menu: " "Menu road: tapped the menu's Setting button" \
                        "Screenshot of the settings: " "Menu road: dragged the music slider" \
                        "Screenshot of the settings after the drag: " "Menu road: tapped the settings' close button" \
                        "Menu road: tapped the header's menu button" "Menu road: tapped the menu's Shop button" \
                        "Menu road: the shop lists " "Screenshot of the shop's products: " "Menu road: done"; do
                case $rest in
                    *"$line"*) rest=${rest#*"$line"} ;;
                    *) missing="$line"; break ;;
                esac
            done
            if [[ -z "$missing" && $status -eq 0 ]]; then
                pass "taps opened the menu from the header, the settings, the menu again and the shop"
            else
                fail "the menu's road by taps: \"${missing:-the exit status $status}\" is missing or out of order" "$out"
                grep "^Menu road: stopped" "$out"
            fi
            sized=1
            for shot in 0-chapter 1-menu 2-settings 3-settings-moved 4-shop; do
                [[ "$(size_of "$menu_out/$shot.png")" == "size 540 960" ]] || sized=0
            done
            if ((sized)); then
                pass "the chapter, the menu, the settings (before and after the drag) and the shop were screenshotted in $menu_out"
                # The menu: the two buttons the road tapped.
                for button in SettingButton ShopButton; do
                    check_drawn "open menu: its $button" "$menu_out/1-menu.png" \
                        "$(sed -nE "s/^Menu road: $button in //p" "$out" | head -n1)"
                done
                # The settings: their frame, and the music slider's fill, which the drag moved: at
                # the track's start it is filled before and after; halfway between the two levels
                # it is filled only in the screenshot of the higher level.
                IFS=',-' read -r dx0 dy0 _ _ <<<"$(sed -nE 's/^Menu road: settings dialog in //p' "$out" | head -n1)"
                if [[ -n "${dy0:-}" ]]; then
                    expect_pixel "settings: the dialog's frame" "$menu_out/2-settings.png" "$((dx0 + 8)),$((dy0 + 8))" "245 242 235" 16
                else
                    fail "the program printed no place for the settings dialog" "$out"
                fi
                read -r left right y <<<"$(sed -nE 's/^Menu road: music slider from ([0-9]+) to ([0-9]+) at ([0-9]+)$/\1 \2 \3/p' "$out" | head -n1)"
                read -r after before <<<"$(sed -nE 's/^Menu road: music volume ([0-9.]+) after the drag \(([0-9.]+) before\)$/\1 \2/p' "$out" | head -n1)"
                if [[ -n "${y:-}" && -n "${before:-}" ]]; then
                    start="$(awk -v l="$left" -v r="$right" 'BEGIN { printf "%d", l + 0.03 * (r - l) }'),$y"
                    mid="$(awk -v l="$left" -v r="$right" -v a="$after" -v b="$before" 'BEGIN { printf "%d", l + (a + b) / 2 * (r - l) }'),$y"
                    expect_pixel "settings: the music slider's fill at its start" "$menu_out/2-settings.png" "$start" "47 111 214" 16
                    expect_pixel "settings after the drag: the fill at its start" "$menu_out/3-settings-moved.png" "$start" "47 111 214" 16
                    if awk -v a="$after" -v b="$before" 'BEGIN { exit !(a > b + 0.2 || b > a + 0.2) }'; then
                        pass "the drag moved the music volume from $before to $after"
                    else
                        fail "the drag did not move the music volume far ($before, then $after)" "$out"
                    fi
                    if awk -v a="$after" -v b="$before" 'BEGIN { exit !(a > b) }'; then high=3-settings-moved low=2-settings; else high=2-settings low=3-settings-moved; fi
                    expect_pixel "settings: the fill reaches halfway between the levels at the higher one" "$menu_out/$high.png" "$mid" "47 111 214" 16
                    expect_pixel "settings: the track is bare halfway between the levels at the lower one" "$menu_out/$low.png" "$mid" "216 210 198" 16
                else
                    fail "the program printed no music slider place or volumes" "$out"
                fi
                # The shop: what it lists, and the first product's purchase button.
                products="$(sed -nE 's/^Menu road: the shop lists ([0-9]+) products$/\1/p' "$out" | head -n1)"
                if [[ -n "$products" ]] && ((products > 0)); then
                    pass "the shop lists $products products"
                else
                    fail "the shop listed no products" "$out"
                fi
                check_drawn "shop: the first product's purchase button" "$menu_out/4-shop.png" \
                    "$(sed -nE "s/^Menu road: the first product's purchase button in //p" "$out" | head -n1)"
            else
                fail "a screenshot of the menu's road is missing or not 540 x 960 in $menu_out" "$out"
            fi
            fail_on_errors "errors on the menu's road" "$log"
        fi
    fi
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
fi
rm -rf "$folders"

# 12. The header's help balloon, the debug settings and the debug information overlay of the
# test build, through the stand-in server in the window, for a returning player (--debug-road).
# The chapter's header is asked for its pause-stop balloon, as after a group match, and the
# balloon is screenshotted beside the header's pause button. Once it has gone and chapter 1 waits
# at its line the program presses F9, the developer key, through the window's event queue;
# the debug settings open over the chapter and are screenshotted with their four items, the road
# taps the debug information switch, whose overlay shows at once, closes the settings and
# screenshots the chapter with the overlay, whose lines it prints.
debug_out="$OUT/debug"
rm -rf "$debug_out"
mkdir -p "$debug_out"
folders=$(mktemp -d)
log="$debug_out/program.log"
out="$debug_out/program.txt"
if [[ ! -x "$SERVER" ]]; then
    fail "the stand-in server $SERVER is not built"
else
    returning_player "$folders/standin-state.json"
    if ! start_standin "$folders" "$debug_out/server.log" "$folders/standin-state.json"; then
        fail "the stand-in server did not start" "$debug_out/server.log"
    else
        timeout 300 xvfb-run -a -s "-screen 0 1080x1920x24" "$APP" --window 540x960 --mute \
            --data-dir "$folders/data" --cache-dir "$folders/cache" \
            --api-base "http://127.0.0.1:$(cat "$folders/port")" --allow-insecure-loopback \
            --play-mode solo --debug-road "$debug_out/" --exit-after-frames 12000 >"$out" 2>"$log"
        status=$?
        if no_x_server "$log" "debug settings"; then
            :
        else
            rest="$(cat "$out")"
            missing=""
            for line in "Playing chapter 1 of net.sorvane.demo from command " \
                        "Screenshot of the pause-stop balloon: " "Debug road: pressed F9" \
                        "Screenshot of the debug settings: " "Debug road: tapped the debug information switch" \
                        "Debug road: tapped the debug settings' close button" \
                        "Screenshot of the chapter with the debug information: " \
                        "Debug road: the overlay shows \"cmd : " "Debug road: the overlay shows \"BUILD : " \
                        "Debug road: the overlay shows \"chap : 1/" "Debug road: the overlay shows \"Used Assets : "; do
                case $rest in
                    *"$line"*) rest=${rest#*"$line"} ;;
                    *) missing="$line"; break ;;
                esac
            done
            if [[ -z "$missing" && $status -eq 0 ]]; then
                pass "F9 opened the debug settings over the chapter, whose switch showed the debug information overlay"
            else
                fail "the debug road: \"${missing:-the exit status $status}\" is missing or out of order" "$out"
                grep "^Debug road: stopped" "$out"
            fi
            bad=""
            for shot in "$debug_out/0-balloon.png" "$debug_out/1-debug-settings.png" "$debug_out/2-debug-overlay.png"; do
                if [[ "$(size_of "$shot")" != "size 540 960" ]] || ! not_blank "$shot"; then bad="$shot"; break; fi
            done
            if [[ -z "$bad" ]]; then
                pass "the pause-stop balloon, the debug settings and the overlay were screenshotted: debug/0-balloon.png, debug/1-debug-settings.png, debug/2-debug-overlay.png"
                expect_pixel "pause-stop balloon: its frame below the pause button" "$debug_out/0-balloon.png" 350,200 "255 250 236" 16
                expect_pixel "pause-stop balloon: its pause icon" "$debug_out/0-balloon.png" 66,150 "47 111 214" 24
                expect_pixel "debug settings: the first item's row" "$debug_out/1-debug-settings.png" 300,330 "255 255 255" 12
                expect_pixel "debug information: its dark box below the header" "$debug_out/2-debug-overlay.png" 260,205 "29 31 50" 20
            else
                fail "the debug road's screenshot $bad is missing, not 540 x 960 or blank" "$out"
            fi
            fail_on_errors "errors on the debug road" "$log"
        fi
    fi
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
fi
rm -rf "$folders"

# 13. The authoring link in the window: `sorvane --authoring` with a pairing token in its data
# folder; once the link listens, `sorvane-author push` sends a two-line script, which plays on
# the stage; the run quits at its first line and leaves a screenshot of it: the line's text in
# the light text box (at about 30..510 x 560..660 of the 540 x 960 window).
AUTHOR="$BUILD/tools/author/sorvane-author"
if [[ -x "$AUTHOR" ]]; then
    folders=$(mktemp -d)
    mkdir -p "$folders/data" "$folders/cache"
    printf 'e2e-%s%s\n' "$RANDOM" "$RANDOM" >"$folders/data/authoring-token"
    chmod 600 "$folders/data/authoring-token"
    cat >"$folders/script.txt" <<'SCRIPT'
(Mia)Pushed by the authoring tool.
(Mia)This line came over the link.
SCRIPT
    shot="$OUT/smoke-authoring.png"
    out="$OUT/smoke-authoring.out"
    log="$OUT/smoke-authoring.log"
    rm -f "$shot" "$out"
    # The push waits for the link's port to be printed (up to a minute).
    (
        for _ in $(seq 600); do
            port=$(grep -oE "Authoring link on 127\.0\.0\.1:[0-9]+" "$out" 2>/dev/null | grep -oE "[0-9]+$")
            [[ -n "$port" ]] && break
            sleep 0.1
        done
        [[ -n "$port" ]] && "$AUTHOR" --port "$port" --data-dir "$folders/data" --timeout 20 \
            push "$folders/script.txt" >"$folders/push.out" 2>&1
    ) &
    pusher=$!
    quit_at_line "$out" "$log" "Mia: Pushed by the authoring tool." --authoring --authoring-port 0 \
        --authoring-announce-port 0 --window 540x960 --data-dir "$folders/data" --cache-dir "$folders/cache" \
        --exit-after-frames 7200 --screenshot "$shot"
    wait "$pusher"
    if no_x_server "$log" "authoring link"; then
        :
    elif [[ "$(cat "$folders/push.out" 2>/dev/null)" != "ok" ]]; then
        fail "sorvane-author push did not answer ok: $(cat "$folders/push.out" 2>/dev/null)" "$out"
    elif ! grep -qxF "Mia: Pushed by the authoring tool." "$out"; then
        fail "the pushed script did not play" "$out"
    elif [[ "$(size_of "$shot")" != "size 540 960" ]]; then
        fail "authoring screenshot $shot is missing or not 540 x 960" "$log"
    elif ! not_blank "$shot"; then
        fail "authoring screenshot $shot is blank" "$log"
    elif ! near "$(pixel "$shot" 300,640)" "236 233 228" 24; then
        fail "authoring screenshot $shot shows no light text box at 300,640 ($(pixel "$shot" 300,640))" "$log"
    elif ! ink_in "$shot" 46 330 588 612; then
        fail "authoring screenshot $shot shows no text in the text box" "$log"
    else
        pass "a script pushed over the authoring link plays in the window: $shot"
    fi
    fail_on_errors "errors while playing the pushed script" "$log"
    rm -rf "$folders"
else
    fail "$AUTHOR is not built"
fi


# 14. The realtime test scene in the window: a room server on a free loopback port, a headless
# program that joins the room by its road, and the window's program that creates it; once the
# simulated scenario runs (command 5) the window quits and leaves a screenshot of its three
# panels: the status lines, the button bar (the room's buttons enabled, connect greyed) and the
# log with the scenario and the room's two players.
ROOMSERVER="$BUILD/tools/room-server/sorvane-room-server"
if [[ -x "$ROOMSERVER" ]]; then
    folders=$(mktemp -d)
    mkdir -p "$folders/one/data" "$folders/one/cache" "$folders/two/data" "$folders/two/cache"
    "$ROOMSERVER" --port-file "$folders/room-port" --exit-when-idle 300 --exit-with-parent \
        >"$folders/room.out" 2>&1 &
    room_pid=$!
    for _ in $(seq 100); do
        [[ -s "$folders/room-port" ]] && break
        sleep 0.05
    done
    realtime="tcp://127.0.0.1:$(cat "$folders/room-port" 2>/dev/null)"
    shot="$OUT/smoke-realtime.png"
    out="$OUT/smoke-realtime.out"
    log="$OUT/smoke-realtime.log"
    rm -f "$shot" "$out"
    "$APP" --headless --test-realtime --realtime "$realtime" --realtime-road join --realtime-until 9 \
        --exit-after-frames 3600 --data-dir "$folders/two/data" --cache-dir "$folders/two/cache" \
        >"$folders/joiner.out" 2>"$folders/joiner.log" &
    joiner=$!
    quit_at_line "$out" "$log" "Test realtime: at command 5" --test-realtime --realtime "$realtime" \
        --realtime-road create --window 540x960 --data-dir "$folders/one/data" --cache-dir "$folders/one/cache" \
        --exit-after-frames 3600 --screenshot "$shot"
    kill "$joiner" 2>/dev/null
    wait "$joiner" 2>/dev/null
    kill "$room_pid" 2>/dev/null
    wait "$room_pid" 2>/dev/null
    if no_x_server "$log" "realtime test scene"; then
        :
    elif ! grep -qxF "Test realtime: at command 5" "$out"; then
        fail "the realtime test scene's scenario did not reach command 5" "$out"
    elif [[ "$(size_of "$shot")" != "size 540 960" ]]; then
        fail "realtime screenshot $shot is missing or not 540 x 960" "$log"
    elif ! not_blank "$shot"; then
        fail "realtime screenshot $shot is blank" "$log"
    else
        expect_pixel "the realtime status panel" "$shot" "520,175" "36 48 68" 8
        expect_pixel "the realtime leave button, enabled in the room" "$shot" "196,402" "47 111 214" 10
        expect_pixel "the realtime connect button, disabled in the room" "$shot" "26,262" "17 41 89" 10
        expect_pixel "the realtime log panel" "$shot" "500,600" "12 14 19" 8
        # The log's light green lines: "[Scenario Info]" at its top, the second player further down.
        points=()
        for ((x = 20; x <= 170; x += 2)); do for y in 506 510 514 812 816 820; do points+=("$x,$y"); done; done
        light="$("$PIXEL" "$shot" "${points[@]}" 2>/dev/null | awk '$1 ~ /,/ && $2 + $3 + $4 > 400 { n++ } END { print n + 0 }')"
        if [[ "$light" -gt 10 ]]; then
            pass "the realtime test scene shows its panels over two programs in one room: $shot"
        else
            fail "the realtime log panel of $shot shows no text" "$out"
        fi
    fi
    fail_on_errors "errors in the realtime test scene" "$log"
    rm -rf "$folders"
else
    fail "$ROOMSERVER is not built"
fi


# 15. The image download test in the window against the stand-in store: the road of
# --test-images-road screenshots the buttons once the version list came, the HD download with
# its percentage, the second scene (built from the downloaded bundles), the player moved by the
# held up arrow and its jump after Space.
folders=$(mktemp -d)
mkdir -p "$folders/data" "$folders/cache"
if start_standin "$folders" "$folders/server.log"; then
    url="http://127.0.0.1:$(cat "$folders/port")"
    prefix="$OUT/smoke-images-"
    out="$OUT/smoke-images.out"
    log="$OUT/smoke-images.log"
    rm -f "$prefix"*.png "$out"
    # Without the leak check: its tracer thread can crash reading the main thread's dynamic
    # thread-local storage at this exit (the headless ctest of the same road keeps the check).
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" LIBGL_ALWAYS_SOFTWARE=1 timeout 300 \
        xvfb-run -a -s "-screen 0 1080x1920x24" "$APP" --test-images --store-base "$url/store" \
        --allow-insecure-loopback --window 540x960 --data-dir "$folders/data" --cache-dir "$folders/cache" \
        --test-images-road "$prefix" --exit-after-frames 3600 >"$out" 2>"$log"
    status=$?
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
    if no_x_server "$log" "image download test"; then
        :
    elif [[ $status -ne 0 ]] || ! grep -qxF "Images road: done" "$out"; then
        fail "the image download test's road did not finish (status $status)" "$out"
    else
        for shot in 1-buttons 2-download 3-scene 4-moved 5-jump; do
            if [[ "$(size_of "$prefix$shot.png")" != "size 540 960" ]] || ! not_blank "$prefix$shot.png"; then
                fail "image test screenshot $prefix$shot.png is missing, blank or not 540 x 960" "$log"
            fi
        done
        # The buttons are on (their own colours, not the greyed disabled tint).
        expect_pixel "the image test's Load HD button after the version list" "${prefix}1-buttons.png" "150,230" \
            "40 90 210" 16
        expect_pixel "the image test's Clear cache button after the version list" "${prefix}1-buttons.png" \
            "150,490" "184 72 58" 16
        # The percentage text under the progress gauge.
        if light_ink_in_row "${prefix}2-download.png" 680 240 300; then
            pass "the image test shows the download's percentage: ${prefix}2-download.png"
        else
            fail "no percentage text in ${prefix}2-download.png"
        fi
        grep -q "Images road: the download shows [0-9]*%" "$out" || fail "the road saw no percentage" "$out"
        # The second scene: the floor picture from the HD bundle under the sky colour.
        expect_pixel "the image test's second scene's sky" "${prefix}3-scene.png" "270,150" "30 42 60" 10
        if ! same_pixels "${prefix}3-scene.png" "${prefix}4-moved.png" 200 340 500 800; then
            pass "the held up arrow moved the player and the camera: ${prefix}4-moved.png"
        else
            fail "the second scene did not change while the up arrow was held"
        fi
        grep -q "Images road: the player jumped" "$out" && pass "Space lifted the player: ${prefix}5-jump.png"
    fi
    fail_on_errors "errors in the image download test" "$log"
else
    fail "the stand-in server did not start for the image download test" "$folders/server.log"
fi
rm -rf "$folders"


((skipped > 0)) && echo "e2e: $skipped skipped (no X server)"
echo "e2e: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
