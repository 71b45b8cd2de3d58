// TitleTutorialPageWindow: the three-page swipe tutorial ("Windows/TitleTutorialPage") the login
// chain shows after the first-run questionnaire. Its start button shows from the last page on;
// start, taken once an opening after the fade-in, opens the play-mode page when the install
// offers both packages, else makes the one package current and hands back to the login screen
// (LoginScreen::CheckTavrelLogin), which it finds beside the window layer.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/FieldTraits.h"
#include "platform/core/Object.h"
#include "ui/TRUIWindow.h"

namespace platform::scene {
class GameObject;
}
namespace platform::ui {
class Text;
}

namespace game {

class LoginScreen;
class ScrollRectSnap;

enum class TitleTutorialPageState : std::int32_t { None = 0, Idle = 1 };
PF_ENUM_NAMES(TitleTutorialPageState, None, Idle)

class TitleTutorialPageWindow : public TRUIWindow {
    PF_COMPONENT(TitleTutorialPageWindow, TRUIWindow)
public:
    static void Describe(platform::scene::Schema<TitleTutorialPageWindow>& s);

    static constexpr int PageCount = 3;
    static constexpr const char* StartTextKey = "COMMON_START_BUTTON";
    static constexpr std::array<const char*, PageCount> TutorialTextKeys = {
        "TITLE_TUTORIAL_1", "TITLE_TUTORIAL_2", "TITLE_TUTORIAL_3"};

    // Set in the template.
    platform::Ref<platform::scene::GameObject> buttonTarget;  // the start button, hidden until the last page
    platform::Ref<ScrollRectSnap> scrollRectSnap;
    platform::Ref<platform::ui::Text> m_startText;
    std::vector<platform::Ref<platform::ui::Text>> tutorialTextList;  // one a page

    // The texts and the page count, and the page following the scroll.
    void Awake() override;
    void OnDestroy() override;
    void Init() override;
    // The window, the layout and the canvas fading in; start is taken once the fade has ended.
    void Open() override;
    void Resume() override;

    // Shows the start button once the last page is reached (it stays shown); the current page
    // follows the scroll.
    void ChangePage();
    // Once an opening, after the fade-in: the play-mode page with both packages, else the one
    // package made current, the local settings reloaded, the login chain continued and the page
    // deactivated.
    void OnClickStart();
    // The common menu, hiding the other modals.
    void OnClickMenu();

    TitleTutorialPageState State() const { return state; }
    int CurrentPage() const { return currentPage; }

private:
    TitleTutorialPageState state = TitleTutorialPageState::Idle;
    platform::Ref<LoginScreen> loginScreen;
    int currentPage = 0;
    bool m_buttonsBound = false;
    std::uint64_t m_pageListener = 0;
};

}  // namespace game
