// TitleScreen: the start screen of the title scene, where a player who has cleared the drama
// lands after the login. At start it hides the UI canvas at once, takes the group identity from
// the room in group play, opens the title page and readies the playback controller for the
// out-of-story agreement on a new game.
#pragma once

#include "ui/TRUIWindow.h"

namespace game {

class TitleScreen : public TRUIWindow {
    PF_COMPONENT(TitleScreen, TRUIWindow)
public:
    static constexpr const char* TitlePage = "Windows/TitlePage";

    void Start() override;
};

}  // namespace game
