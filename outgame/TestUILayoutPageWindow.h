// TestUILayoutPageWindow: a developer's page ("Windows/TestUILayoutPage") for checking how the
// window layer lays out a page: the corners, the safe area and the text sizes of its template.
// It has no controls; no flow of the game opens it.
#pragma once

#include "ui/TRUIWindow.h"

namespace game {

class TestUILayoutPageWindow : public TRUIWindow {
    PF_COMPONENT(TestUILayoutPageWindow, TRUIWindow)
public:
    // Base open, the window-layer layout, then the canvas fades in.
    void Open() override;
    void Init() override;
};

}  // namespace game
