// Screen: the size of the game's screen in pixels (the window on the desktop; set by
// tests), its safe area and orientation.
#pragma once

#include "platform/scene/Rect.h"

namespace platform::loop {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

class Screen {
public:
    static int Width() { return s_width; }
    static int Height() { return s_height; }
    static void SetResolution(int width, int height);
    // Equal to the full screen unless set.
    static scene::Rect SafeArea();
    static void SetSafeArea(const scene::Rect& area);
    static ScreenOrientation Orientation() { return s_orientation; }
    static void SetOrientation(ScreenOrientation o) { s_orientation = o; }
    static bool AutorotateToPortrait;
    static bool AutorotateToPortraitUpsideDown;
    static bool AutorotateToLandscapeLeft;
    static bool AutorotateToLandscapeRight;
    static void Reset();

private:
    static inline int s_width = 1080;
    static inline int s_height = 1920;
    static inline bool s_hasSafeArea = false;
    static inline scene::Rect s_safeArea{};
    static inline ScreenOrientation s_orientation = ScreenOrientation::Portrait;
};

}  // namespace platform::loop
