// GameHistoryUI: the history panel component of the template key "GAME_HISTORY_UI". Nothing
// loads it during play: it hides itself at Init, and opening it with a message shows nothing.
#pragma once

#include "platform/core/Object.h"
#include "platform/routine/Routine.h"
#include "ui/TRUIRoles.h"
#include "ui/UIData.h"

namespace platform::ui {
class ScrollRect;
}

namespace game {

class GameHistoryUI : public TRUIGameComponent {
    PF_COMPONENT(GameHistoryUI, TRUIGameComponent)
public:
    static void Describe(platform::scene::Schema<GameHistoryUI>& s);

    platform::Ref<platform::scene::GameObject> m_Content;
    platform::Ref<platform::ui::ScrollRect> m_ScrollRect;

    // The base Init, then the base Hide.
    void Init() override;
    using TRUIGameComponent::Open;
    // Reads "message" when the data holds it; the panel is not shown by this call.
    void Open(const UIData& args);
    // Waits a frame, then hides and re-shows the scroll view and scrolls it to (1, 0).
    platform::routine::Routine ResizeItems();
};

}  // namespace game
