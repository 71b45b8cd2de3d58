/*
 * Keeps the game's screen size, safe area and orientation as process-wide static values that other
 * code sets and reads directly.
 */
#include "platform/loop/Screen.h"

namespace platform::loop {

bool Screen::AutorotateToPortrait = true;
bool Screen::AutorotateToPortraitUpsideDown = true;
bool Screen::AutorotateToLandscapeLeft = true;
bool Screen::AutorotateToLandscapeRight = true;

void Screen::SetResolution(int width, int height) {
    s_width = width;
    s_height = height;
}

// Until an area is set, the rectangle is built on each call and so follows a later SetResolution;
// an area once set stays as given when the size changes.
scene::Rect Screen::SafeArea() {
    if (s_hasSafeArea) return s_safeArea;
    return scene::Rect{0, 0, static_cast<float>(s_width), static_cast<float>(s_height)};
}

void Screen::SetSafeArea(const scene::Rect& area) {
    s_safeArea = area;
    s_hasSafeArea = true;
}

void Screen::Reset() {
    s_width = 1080;
    s_height = 1920;
    s_hasSafeArea = false;
    s_orientation = ScreenOrientation::Portrait;
    AutorotateToPortrait = AutorotateToPortraitUpsideDown = AutorotateToLandscapeLeft = AutorotateToLandscapeRight =
        true;
}

}  // namespace platform::loop
