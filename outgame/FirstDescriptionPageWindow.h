// FirstDescriptionPageWindow: the first-run description of group play
// ("Windows/FirstDescriptionPage"), swiped page by page on a ScrollRectSnap with one background
// picture a page ("bg_start_character<page number>", from 1). Its start button shows from the
// last page on; start, taken once an opening after the fade-in, fades the canvas out, marks the
// title tutorial done and loads the matching scene (through GroupRoads).
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/FieldTraits.h"
#include "platform/core/Object.h"
#include "ui/TRUIWindow.h"

namespace platform::scene {
class GameObject;
}
namespace platform::ui {
class Image;
}

namespace game {

class ScrollRectSnap;

enum class FirstDescriptionPageState : std::int32_t { None = 0, Idle = 1 };
PF_ENUM_NAMES(FirstDescriptionPageState, None, Idle)

class FirstDescriptionPageWindow : public TRUIWindow {
    PF_COMPONENT(FirstDescriptionPageWindow, TRUIWindow)
public:
    static void Describe(platform::scene::Schema<FirstDescriptionPageWindow>& s);

    // The folder of the built-in background pictures.
    static constexpr const char* BackgroundFolder = "UI/FirstScene/";

    // Set in the template; the page count is the scroll's.
    platform::Ref<platform::scene::GameObject>
        m_ButtonTarget;  // the start button, hidden until the last page
    platform::Ref<ScrollRectSnap> m_ScrollRectSnap;
    platform::Ref<platform::ui::Image> m_BG;

    // The picture name of the page at that index: "bg_start_character" and index + 1 in decimal
    // (at least one digit: 10 for the tenth page).
    static std::string BackgroundName(int pageIndex);

    // The page following the scroll.
    void Awake() override;
    void OnDestroy() override;
    void Init() override;
    // The window, the layout and the canvas fading in; start is taken once the fade has ended.
    void Open() override;
    void Resume() override;

    // Shows the start button once the last page is reached (it stays shown); a page other than
    // the one whose background shows brings its own background.
    void changePage();
    // Once an opening, after the fade-in: the canvas fades out, then the title tutorial counts
    // as done and the matching scene loads.
    void OnClickStart();
    // The common menu, hiding the other modals.
    void OnClickMenu();

    FirstDescriptionPageState State() const { return state; }
    int CurrentBackground() const { return currentBackground; }

private:
    static void GoToMatching();

    FirstDescriptionPageState state = FirstDescriptionPageState::Idle;
    int currentBackground = 0;
    bool m_buttonsBound = false;
    std::uint64_t m_pageListener = 0;
};

}  // namespace game
