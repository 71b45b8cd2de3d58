// ModalCommonMenu: the one menu modal of the game, opened from the game header, the chapter-clear
// screen, the game-over page and the out-game pages. It slides open ("menu_open" forwards),
// offers the shop, presents, a ticket for a rewarded video, the ending list, the sound settings,
// restart, share, leaving the group room and three social links, shown or usable by play mode
// and by whether a group room is live, and plays "menu_open" backwards before it hides and runs
// the chosen action (share and leave act with the menu open). It keeps the video-bonus and the
// free-ticket refill countdowns on screen. What it asks of the game shell goes through
// CommonMenuRoads.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Object.h"
#include "platform/routine/Routine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/TRUIModal.h"

namespace game {

enum class MenuButtonType : std::int32_t {
    None = 0,
    Shop = 1,
    Present = 2,
    Ticket = 3,
    Ticket_off = 4,
    Endinglist = 5,
    Setting = 6,
    Restart = 7,
    Share = 8,
    MatchingEnd = 9
};

enum class MenuState : std::int32_t {
    None = 0,
    Start = 1,
    OpenAnim = 2,
    OpenAnimEnd = 3,
    Ope = 4,
    CloseAnim = 5,
    CloseAnimEnd = 6,
    End = 7
};

class ModalCommonMenu : public TRUIModal {
    PF_COMPONENT(ModalCommonMenu, TRUIModal)
public:
    static void Describe(platform::scene::Schema<ModalCommonMenu>& s);

    static constexpr const char* MenuOpenState = "menu_open";
    static constexpr const char* SpeedParameter = "Speed";

    // True while the matching lobby opens the menu: it is built as outside a group session.
    static inline bool force_NotMatcingMode = false;

    // The opened menu; null when no UI manager is live or the template does not load.
    static ModalCommonMenu* Show(std::function<void(const UIData&)> callback);

    void Init() override;
    void Remap() override;
    void OnOpen() override;
    void Resume() override;

    // Button actions.
    void OnOpenShopRuby();
    void OnOpenShopTicket();
    void OnPresent();
    void OnGetAdsTickect();
    void OnVideoBonus();
    void OnEndingList();
    void OnSetting();
    void OnRestart();
    void OnShare();
    void OnMatchingEnd();
    void OnFacebookClick();
    void OnInstagramClick();
    void OnTwitterClick();

    MenuState State() const { return menuState; }
    // The button of a type; null when the template lacks it.
    platform::ui::Button* GetButton(MenuButtonType type) const;
    bool ClosesWhenWaitingEnds() const { return closeWhenWaitingEnds; }

protected:
    void Update() override;
    void OnEnable() override;

private:
    platform::ui::Button* AddButton(const std::string& label, const std::string& objectName,
                                    std::function<void()> onPush, bool closeAfter);
    void BuildButtons();
    void SetButtonVisible(MenuButtonType type, bool visible);
    void SetButtonEnabled(MenuButtonType type, bool enabled);
    void ApplyPlayMode(bool inSession);
    // The shown buttons of "Options" take the template's places from the top, in order, so
    // hidden ones leave no gap; buttons in one place (Ticket and Ticket_off) move together.
    void ArrangeOptions();
    static bool IsInGroupSession();
    static bool AnyAdNetworkEnabled();

    void StartOpenAnimation();
    void StartCloseAnimation();
    bool IsMenuAnimationDone() const;
    void StopMenuAnimation();
    void ShowOpenPose();
    void SetAllBlock(bool on);

    void UpdateVideoBonusTimer();
    void UpdateTicketRefillTimer();

    // Each runs after the menu has gone, so none of them reads the menu.
    static platform::routine::Routine PlayVideo();
    static void RequestStartOver();
    static void ReturnToLogin();
    static void EndMatching();
    static void OpenSocialPage(const std::string& url);

    MenuState menuState = MenuState::None;
    std::map<int, platform::Ref<platform::ui::Button>> buttons;
    platform::Ref<platform::scene::Transform> optionsRoot;
    platform::Ref<platform::scene::GameObject> getMark;
    platform::Ref<platform::ui::Text> ticketOffLabel;
    platform::Ref<platform::scene::GameObject> ticketTime;
    platform::Ref<platform::ui::Text> ticketTimeText;
    std::int64_t lastVideoBonusSeconds = 0;
    std::int64_t lastRefillSeconds = 0;
    platform::Ref<platform::anim::Animator> menuAnimator;
    platform::Ref<platform::scene::GameObject> allBlock;
    std::function<void()> pendingAction;
    bool closeWhenWaitingEnds = false;
    bool m_blockBound = false;
    // The template's places of the option buttons, top down, each with the buttons in it.
    std::vector<std::pair<float, std::vector<platform::Ref<platform::scene::Transform>>>> m_optionPlaces;
};

}  // namespace game
