// FirstScreen: the start screen of the first-run scene, which a group player meets until the
// title tutorial is done. At start it hides the UI canvas at once and opens the description
// page ("Windows/FirstDescriptionPage"), whose start leads on to matching.
#pragma once

#include "ui/TRUIWindow.h"

namespace game {

class FirstScreen : public TRUIWindow {
    PF_COMPONENT(FirstScreen, TRUIWindow)
public:
    static constexpr const char* DescriptionPage = "Windows/FirstDescriptionPage";

    void Start() override;
};

}  // namespace game
