// EndingTutorialPageWindow: the page that explains the ending list ("Windows/EndingTutorialPage"),
// opened from the title page, with one text for solo play and one for group play. Its start leads
// to the ending list, or back to the title when the title asked for it after a solo ending
// (TitlePageWindow::ShowSoloTutorial).
#pragma once

#include <cstdint>

#include "platform/core/FieldTraits.h"
#include "platform/core/Object.h"
#include "ui/TRUIWindow.h"

namespace platform::ui {
class Text;
}  // namespace platform::ui

namespace game {

// Idle: the start control is accepted (from the end of the fade-in on).
enum class EndingTutorialState : std::int32_t { None = 0, Idle = 1 };
PF_ENUM_NAMES(EndingTutorialState, None, Idle)

class EndingTutorialPageWindow : public TRUIWindow {
    PF_COMPONENT(EndingTutorialPageWindow, TRUIWindow)
public:
    static void Describe(platform::scene::Schema<EndingTutorialPageWindow>& s);

    // Set in the template: the group and solo panels and their texts.
    platform::Ref<platform::scene::Transform> gsObj;
    platform::Ref<platform::scene::Transform> ssObj;
    platform::Ref<platform::ui::Text> gsTitle;
    platform::Ref<platform::ui::Text> gsDescription;
    platform::Ref<platform::ui::Text> ssTitle;
    platform::Ref<platform::ui::Text> ssDescription;
    platform::Ref<platform::ui::Text> startBtnText;

    void Init() override;
    // The panel of the play mode with its texts, then the canvas fades in; Idle once it has.
    void Open() override;
    void Resume() override;

    // Once per opening, in Idle: the canvas fades out, then back to the title (and the title's
    // request cleared) or on to the ending list in place of this page.
    void OnClickStart();

    EndingTutorialState State() const { return state; }

private:
    void Leave();

    EndingTutorialState state = EndingTutorialState::Idle;
    bool m_buttonsBound = false;
};

}  // namespace game
