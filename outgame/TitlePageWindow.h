// TitlePageWindow: the title page of a drama package ("Windows/TitlePage", opened by the title
// scene's TitleScreen). It starts the drama over (in group play once the partner agrees),
// switches between the solo and the group package and leads to the ending list and its tutorial.
#pragma once

#include <cstdint>

#include "ui/TRUIWindow.h"

namespace game {

enum class TitlePageState : std::int32_t {
    IDLE = 0,
    WAIT_SYNC = 1,
    WAIT_REQUEST_START_OVER = 2,
    NEED_REQUEST_START_OVER = 3,
    END = 4,
};

class TitlePageWindow : public TRUIWindow {
    PF_COMPONENT(TitlePageWindow, TRUIWindow)
public:
    // Set by the ending rank page after a solo ending: the next title visit opens the ending
    // tutorial. Cleared by the title page once the drama has more than one ending, and by the
    // ending tutorial when it goes back to the title.
    static inline bool ShowSoloTutorial = false;
};

}  // namespace game
